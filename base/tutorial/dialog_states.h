#pragma once
// DialogStates: one row of the tutorial step table (TutorialLogic::l_dstates). The scenes and
// screens look a step up in it to learn which control the step points at: the shop rows carry
// the shop category, the others an index or a building id read by the routine that handles
// the row.
struct DialogStates {
    // The tutorial step number.
    int step = 0;
    // The shop category of a shop row, -1 otherwise.
    int category = -1;
    // An index or a building id, read by the routine that handles the row.
    int id = -1;
};
