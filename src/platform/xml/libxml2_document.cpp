// Engine "MSXML": the tree is a libxml2 document, saved by libxml2 itself (indented, full
// closing tags, UTF-8) straight into our output, block by block.

#include "platform/xml/xml_engines.h"
#include "platform/xml/xml_output.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <exception>
#include <new>

namespace {

const xmlChar *Chars(std::string_view text) { return reinterpret_cast<const xmlChar *>(text.data()); }

xmlNodePtr ToLibxml(TXmlNode node) { return static_cast<xmlNodePtr>(node.Handle()); }

template <class T>
T *Checked(T *pointer) {
    if (!pointer)
        throw std::bad_alloc();  // libxml2 returns nothing only when memory runs out
    return pointer;
}

// libxml2 calls back from C: an exception must not cross it, so it waits here until the
// save has returned.
struct TSaveTarget {
    TXmlOutput &out;
    std::exception_ptr error;

    static int Write(void *context, const char *buffer, int length) {
        auto *target = static_cast<TSaveTarget *>(context);
        try {
            target->out.Put(buffer, static_cast<size_t>(length));
            return length;
        } catch (...) {
            target->error = std::current_exception();
            return -1;
        }
    }
};

class TLibxml2Document final : public TXmlWriterDocument {
public:
    TLibxml2Document() : TXmlWriterDocument(TXmlEngine::MsXml) {
        xmlInitParser();
        document_ = Checked(xmlNewDoc(reinterpret_cast<const xmlChar *>("1.0")));
        // Element and attribute names repeat by the million in a large filing: keep one copy.
        document_->dict = xmlDictCreate();
    }
    ~TLibxml2Document() override { xmlFreeDoc(document_); }

protected:
    TXmlNode NewRoot(std::string_view name) override {
        xmlNodePtr root = Checked(xmlNewDocNode(document_, nullptr, Chars(name), nullptr));
        xmlDocSetRootElement(document_, root);
        return TXmlNode(root);
    }

    TXmlNode NewElement(TXmlNode parent, std::string_view name) override {
        xmlNodePtr element = Checked(xmlNewDocNode(document_, nullptr, Chars(name), nullptr));
        xmlAddChild(ToLibxml(parent), element);
        return TXmlNode(element);
    }

    // The value is taken as plain text (no entity references), and a name set again keeps
    // its place.
    void PutAttribute(TXmlNode element, std::string_view name, std::string_view value) override {
        Checked(xmlSetProp(ToLibxml(element), Chars(name), Chars(value)));
    }

    void AppendText(TXmlNode element, std::string_view text) override {
        if (text.size() > static_cast<size_t>(INT_MAX))
            throw std::length_error("XML text too long");
        xmlNodePtr node = Checked(xmlNewDocTextLen(document_, Chars(text), static_cast<int>(text.size())));
        xmlAddChild(ToLibxml(element), node);  // joins a text just before it
    }

    void AppendComment(TXmlNode parent, std::string_view text) override {
        xmlAddChild(ToLibxml(parent), Checked(xmlNewDocComment(document_, Chars(text))));
    }

    void Save(TXmlOutput &out) const override {
        TSaveTarget target{out, nullptr};
        xmlSaveCtxtPtr context =
            Checked(xmlSaveToIO(&TSaveTarget::Write, nullptr, &target, "UTF-8", XML_SAVE_FORMAT | XML_SAVE_NO_EMPTY));
        xmlSaveDoc(context, document_);
        const int result = xmlSaveClose(context);
        if (target.error)
            std::rethrow_exception(target.error);
        if (result < 0)
            throw std::runtime_error("libxml2 could not write the XML document");
    }

private:
    xmlDocPtr document_;
};

}  // namespace

std::unique_ptr<TXmlWriterDocument> CreateLibxml2Document() { return std::make_unique<TLibxml2Document>(); }
