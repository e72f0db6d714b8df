#pragma once
// The error the frame and codec code raises for input it cannot read or write: reads past the
// end of a stream, a token without a seed, a broken or oversized zlib stream, a payload too long
// for the size field.
#include <stdexcept>

namespace KorvelinGameComm {

class WireError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace KorvelinGameComm
