/*
 * Loads an XML document from text or from a confined file and reports a refusal as a message in
 * the result. ReadXmlFile checks the name, type and size before it reads, then hands the text to
 * ParseXml, which parses it and refuses a DTD. The returned document owns its nodes, so they are
 * valid only as long as it is kept.
 */
#include "engine/files/xml_reader.h"

#include <fstream>
#include <system_error>

#include "engine/files/confined_path.h"

namespace engine::files {

namespace fs = std::filesystem;

namespace {

bool hasDoctype(const pugi::xml_node& top) {
    // Iterative walk: deeply nested input must not exhaust the stack.
    pugi::xml_node node = top.first_child();
    while (node) {
        if (node.type() == pugi::node_doctype)
            return true;
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // At the end of a branch, climbs until a node has a next sibling or the top is reached.
        // From the only child b of a it climbs to a, then goes on with what follows a.
        while (node && !node.next_sibling() && node != top)
            node = node.parent();
        if (!node || node == top)
            break;
        node = node.next_sibling();
    }
    return false;
}

XmlReadResult fail(std::string error) {
    XmlReadResult r;
    r.error = std::move(error);
    return r;
}

}  // namespace

XmlReadResult ParseXml(std::string_view text, std::size_t maxBytes) {
    if (text.size() > maxBytes)
        return fail("XML document too large");
    auto doc = std::make_unique<pugi::xml_document>();
    // Keep DOCTYPE nodes so they can be refused; entities other than the five predefined and
    // character references are never expanded by pugixml.
    unsigned options = pugi::parse_default | pugi::parse_doctype;
    // load_buffer parses a copy, so the nodes do not point into the caller's text.
    pugi::xml_parse_result parsed = doc->load_buffer(text.data(), text.size(), options);
    if (!parsed) {
        return fail(std::string("malformed XML: ") + parsed.description() + " at offset " +
                    std::to_string(parsed.offset));
    }
    if (hasDoctype(*doc))
        return fail("XML with a DTD is not accepted");
    if (!doc->document_element())
        return fail("XML document has no root element");
    XmlReadResult r;
    r.document = std::move(doc);
    return r;
}

XmlReadResult ReadXmlFile(const fs::path& folder, const std::string& fileName,
                          std::size_t maxBytes) {
    auto path = ConfinedPath(folder, fileName);
    if (!path)
        return fail("XML file name leaves its folder: " + fileName);
    std::error_code ec;
    if (!fs::is_regular_file(*path, ec))
        return fail("no such XML file: " + fileName);
    auto size = fs::file_size(*path, ec);
    if (ec)
        return fail("cannot read XML file: " + fileName);
    // Checked before the buffer is sized, so a file found too large takes no memory.
    if (size > maxBytes)
        return fail("XML file too large: " + fileName);
    std::ifstream in(*path, std::ios::binary);
    if (!in)
        return fail("cannot open XML file: " + fileName);
    std::string text;
    text.resize(static_cast<std::size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file that shrank after file_size gives a short read and is refused rather than parsed in
    // part.
    if (static_cast<std::size_t>(in.gcount()) != text.size()) {
        return fail("cannot read XML file: " + fileName);
    }
    return ParseXml(text, maxBytes);
}

}  // namespace engine::files
