#pragma once
// XML reading through pugixml, hardened for files a player or a download may have touched:
// size-capped, and a document with a DTD (and so any entity declaration) is refused; pugixml
// never resolves external entities.
#include <pugixml.hpp>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine::files {

inline constexpr std::size_t kDefaultXmlLimit = 1u << 20;  // 1 MiB

struct XmlReadResult {
    std::unique_ptr<pugi::xml_document> document;  // set only on success
    std::string error;                             // why it failed, for the log
    explicit operator bool() const { return document != nullptr; }
    pugi::xml_node root() const {
        return document ? document->document_element() : pugi::xml_node();
    }
};

// Parses text; refuses more than maxBytes, malformed XML, a DOCTYPE and a document without a
// root element.
XmlReadResult ParseXml(std::string_view text, std::size_t maxBytes = kDefaultXmlLimit);

// Reads folder/fileName; the name must stay inside the folder (see ConfinedPath).
XmlReadResult ReadXmlFile(const std::filesystem::path& folder, const std::string& fileName,
                          std::size_t maxBytes = kDefaultXmlLimit);

}  // namespace engine::files
