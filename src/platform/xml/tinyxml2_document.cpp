// Engine "VerySimpleXML": the tree is a tinyxml2 document, saved by the shared layout writer,
// since tinyxml2's printer writes "<a/>", indents by four blanks and escapes "'".

#include "platform/xml/xml_engines.h"
#include "platform/xml/xml_layout.h"

#include <tinyxml2.h>

namespace {

using tinyxml2::XMLAttribute;
using tinyxml2::XMLElement;
using tinyxml2::XMLNode;

struct TTinyxml2Tree {
    using Node = const XMLNode *;
    using Attribute = const XMLAttribute *;

    static TXmlNodeKind Kind(Node node) {
        if (node->ToElement())
            return TXmlNodeKind::Element;
        if (node->ToText())
            return TXmlNodeKind::Text;
        if (node->ToComment())
            return TXmlNodeKind::Comment;
        return TXmlNodeKind::Other;
    }
    static const char *Name(Node node) { return node->Value(); }
    static const char *Value(Node node) { return node->Value(); }
    static Node FirstChild(Node node) { return node->FirstChild(); }
    static Node NextSibling(Node node) { return node->NextSibling(); }
    static Node Parent(Node node) { return node->Parent(); }
    static Attribute FirstAttribute(Node node) { return node->ToElement()->FirstAttribute(); }
    static Attribute NextAttribute(Attribute attribute) { return attribute->Next(); }
    static const char *AttributeName(Attribute attribute) { return attribute->Name(); }
    static const char *AttributeValue(Attribute attribute) { return attribute->Value(); }
    static bool IsNull(Node node) { return node == nullptr; }
    static bool IsNull(Attribute attribute) { return attribute == nullptr; }
};

XMLElement *ToElement(TXmlNode node) { return static_cast<XMLElement *>(node.Handle()); }

class TTinyxml2Document final : public TXmlWriterDocument {
public:
    TTinyxml2Document() : TXmlWriterDocument(TXmlEngine::VerySimpleXml) {}

protected:
    TXmlNode NewRoot(std::string_view name) override {
        XMLElement *root = document_.NewElement(name.data());
        document_.InsertEndChild(root);
        return TXmlNode(root);
    }

    TXmlNode NewElement(TXmlNode parent, std::string_view name) override {
        XMLElement *element = document_.NewElement(name.data());
        ToElement(parent)->InsertEndChild(element);
        return TXmlNode(element);
    }

    // tinyxml2 keeps a name's place when it is set again.
    void PutAttribute(TXmlNode element, std::string_view name, std::string_view value) override {
        ToElement(element)->SetAttribute(name.data(), value.data());
    }

    void AppendText(TXmlNode element, std::string_view text) override {
        ToElement(element)->InsertEndChild(document_.NewText(text.data()));
    }

    void AppendComment(TXmlNode parent, std::string_view text) override {
        ToElement(parent)->InsertEndChild(document_.NewComment(text.data()));
    }

    void Save(TXmlOutput &out) const override {
        TXmlLayoutWriter<TTinyxml2Tree>(out).WriteDocument(document_.RootElement());
    }

private:
    tinyxml2::XMLDocument document_;
};

}  // namespace

std::unique_ptr<TXmlWriterDocument> CreateTinyxml2Document() { return std::make_unique<TTinyxml2Document>(); }
