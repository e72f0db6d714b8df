#pragma once
// The error the transport raises out of StartClient and Send (and ends its receive loop with).
#include <stdexcept>

namespace KorvelinGameComm {

class TransportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace KorvelinGameComm
