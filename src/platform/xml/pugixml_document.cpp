// Engine "NativeXml": the tree is a pugixml document, saved by the shared layout writer,
// since pugixml's own save leaves ">" raw in attribute values.

#include "platform/xml/xml_engines.h"
#include "platform/xml/xml_layout.h"

#include <pugixml.hpp>

#include <new>

namespace {

struct TPugiTree {
    using Node = pugi::xml_node;
    using Attribute = pugi::xml_attribute;

    static TXmlNodeKind Kind(Node node) {
        switch (node.type()) {
        case pugi::node_element:
            return TXmlNodeKind::Element;
        case pugi::node_pcdata:
            return TXmlNodeKind::Text;
        case pugi::node_comment:
            return TXmlNodeKind::Comment;
        default:
            return TXmlNodeKind::Other;
        }
    }
    static const char *Name(Node node) { return node.name(); }
    static const char *Value(Node node) { return node.value(); }
    static Node FirstChild(Node node) { return node.first_child(); }
    static Node NextSibling(Node node) { return node.next_sibling(); }
    static Node Parent(Node node) { return node.parent(); }
    static Attribute FirstAttribute(Node node) { return node.first_attribute(); }
    static Attribute NextAttribute(Attribute attribute) { return attribute.next_attribute(); }
    static const char *AttributeName(Attribute attribute) { return attribute.name(); }
    static const char *AttributeValue(Attribute attribute) { return attribute.value(); }
    static bool IsNull(Node node) { return !node; }
    static bool IsNull(Attribute attribute) { return !attribute; }
};

pugi::xml_node ToPugi(TXmlNode node) {
    return pugi::xml_node(static_cast<pugi::xml_node_struct *>(node.Handle()));
}

TXmlNode FromPugi(pugi::xml_node node) {
    if (!node)
        throw std::bad_alloc();  // pugixml reports only a failed allocation this way
    return TXmlNode(node.internal_object());
}

void Check(bool ok) {
    if (!ok)
        throw std::bad_alloc();
}

class TPugixmlDocument final : public TXmlWriterDocument {
public:
    TPugixmlDocument() : TXmlWriterDocument(TXmlEngine::NativeXml) {}

protected:
    TXmlNode NewRoot(std::string_view name) override { return FromPugi(document_.append_child(name.data())); }

    TXmlNode NewElement(TXmlNode parent, std::string_view name) override {
        return FromPugi(ToPugi(parent).append_child(name.data()));
    }

    void PutAttribute(TXmlNode element, std::string_view name, std::string_view value) override {
        pugi::xml_node node = ToPugi(element);
        pugi::xml_attribute attribute = node.attribute(name.data());
        if (!attribute)
            attribute = node.append_attribute(name.data());
        Check(attribute.set_value(value.data(), value.size()));
    }

    void AppendText(TXmlNode element, std::string_view text) override {
        pugi::xml_node node = ToPugi(element).append_child(pugi::node_pcdata);
        Check(node.set_value(text.data(), text.size()));
    }

    void AppendComment(TXmlNode parent, std::string_view text) override {
        pugi::xml_node node = ToPugi(parent).append_child(pugi::node_comment);
        Check(node.set_value(text.data(), text.size()));
    }

    void Save(TXmlOutput &out) const override {
        TXmlLayoutWriter<TPugiTree>(out).WriteDocument(document_.document_element());
    }

private:
    pugi::xml_document document_;
};

}  // namespace

std::unique_ptr<TXmlWriterDocument> CreatePugixmlDocument() { return std::make_unique<TPugixmlDocument>(); }
