#pragma once
// The common frame of every request class K<Name>Request: a KMessage with its request number and
// root key, plus one record of fields held by shared pointer.
//
// - A request made with no argument holds a fresh record (numbers 0, booleans false, texts empty,
//   nested records fresh).
// - Copying a request makes a second request that SHARES the first one's record: a field set
//   through either is seen by both. (To take an independent copy, make a fresh request and
//   assign the record: `fresh.LoginRequest() = original.LoginRequest();`.)
// - ToString() is the request's full JSON text: the shape {"<rootKey>":{}} with the record's
//   object in place of the {}. It is a virtual of KMessage, so the protocol renders any request
//   through a KMessage reference without knowing its class.
#include <cstdint>
#include <memory>
#include <string>

#include "net/kmessage.h"

namespace KorvelinGameComm {

// What every request class is: the request registry renders only objects of this kind.
class KRequestBase : public KMessage {
  protected:
    using KMessage::KMessage;
    KRequestBase(const KRequestBase&) = default;
};

template <class Record>
class KRequest : public KRequestBase {
  public:
    std::string ToString() const override {
        // MessageJSONString is {"<rootKey>":{}}: keep all but its final "{}}".
        const std::string& shape = MessageJSONString;
        std::string body = m_record->ToString();
        std::string text;
        text.reserve(shape.size() + body.size());
        text.append(shape, 0, shape.size() - 3);
        text += body;
        text += '}';
        return text;
    }

  protected:
    KRequest(std::int32_t type, const char* rootKey)
        : KRequestBase(type, rootKey), m_record(std::make_shared<Record>()) {}
    KRequest(const KRequest&) = default;  // shares the record

    Record& record() { return *m_record; }
    const Record& record() const { return *m_record; }

  private:
    std::shared_ptr<Record> m_record;
};

}  // namespace KorvelinGameComm
