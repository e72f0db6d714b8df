#pragma once
// The error the protocol engine raises for a frame it cannot decode (size field below the
// header, unassigned frame type, broken session answer, text that is no JSON). It ends the
// processing of the chunk, and the receive loop that handed it over.
#include <stdexcept>

namespace KorvelinGameComm {

class ProtocolError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace KorvelinGameComm
