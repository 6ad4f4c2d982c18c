#pragma once
// One writer interface over three XML libraries, as the user picks the engine: pugixml
// ("NativeXml", the default), tinyxml2 ("VerySimpleXML") and libxml2 ("MSXML"). The document
// is built in the chosen library; all three save the same bytes for the same calls:
//
//   <?xml version="1.0" encoding="UTF-8"?>        always line 1, no byte-order mark
//   <root a="1" b="2">                            attributes in the order first set
//     <group>                                     an element with element children: one line
//       <!--comment-->                            per child, two blanks of indent per level
//       <value>text</value>                       an element with text: on one line
//       <empty></empty>                           full closing tags, never <empty/>
//     </group>
//   </root>
//
// Lines end in LF alone: the journal-packet join and the stored form of e-Factura files split
// saved files on line ends, and one known break keeps those joins exact (the authority's
// validators read either). The layout is libxml2's indented output with full closing tags:
// an element whose children include text is written inline with everything inside it, as
// added blanks would change its text, and the indent stops growing after 30 levels.
//
// Escaping: "&", "<" and ">" in texts and attribute values; in attribute values also '"',
// tab, LF and CR as character references (so they read back as written); CR in text as
// "&#13;"; comments as they are. Characters that
// XML 1.0 forbids (controls other than tab, LF and CR; U+FFFE, U+FFFF) are dropped from
// names, values, texts and comments; bytes that are not UTF-8 become U+FFFD. In a comment
// "--" becomes "- -" and a final "-" gets a blank after it, as XML requires, and CR LF or CR
// becomes LF, as a comment cannot escape CR.

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <QString>
#include <QStringView>

#include <memory>
#include <string>
#include <string_view>

class TXmlOutput;

enum class TXmlEngine {
    NativeXml,      // pugixml
    VerySimpleXml,  // tinyxml2
    MsXml           // libxml2
};

// An element of one document; valid while that document lives. The default is no element.
class TXmlNode {
public:
    TXmlNode() = default;
    explicit TXmlNode(void *handle) : handle_(handle) {}
    void *Handle() const { return handle_; }
    bool IsNull() const { return handle_ == nullptr; }
    friend bool operator==(TXmlNode a, TXmlNode b) { return a.handle_ == b.handle_; }

private:
    void *handle_ = nullptr;
};

// A name, value or text handed to the writer: UTF-8 bytes taken as they are, or a QString
// converted once (into a small inline buffer when short). Hot paths pass UTF-8 and avoid
// the conversion. Lives for the call it is made for.
class TXmlString {
public:
    TXmlString(const char *utf8) : view_(utf8 ? utf8 : ""), terminated_(true) {}  // NOLINT
    TXmlString(const std::string &utf8) : view_(utf8), terminated_(true) {}       // NOLINT
    TXmlString(std::string_view utf8) : view_(utf8) {}                            // NOLINT
    TXmlString(const QByteArray &utf8)                                            // NOLINT
        : view_(utf8.constData(), static_cast<size_t>(utf8.size())), terminated_(true) {}
    TXmlString(QByteArrayView utf8)                                               // NOLINT
        : view_(utf8.data() ? utf8.data() : "", static_cast<size_t>(utf8.size())) {}
    TXmlString(const QString &text) : TXmlString(QStringView(text)) {}           // NOLINT
    TXmlString(QStringView text);                                                 // NOLINT
    TXmlString(const TXmlString &) = delete;
    TXmlString &operator=(const TXmlString &) = delete;

    std::string_view View() const { return view_; }
    // True when a NUL follows the view, so the bytes can go to a C interface as they are.
    bool NulTerminated() const { return terminated_; }

private:
    std::string_view view_;
    bool terminated_ = false;
    QByteArray converted_;
    char inline_[192];
};

class TXmlWriterDocument {
public:
    virtual ~TXmlWriterDocument() = default;
    TXmlWriterDocument(const TXmlWriterDocument &) = delete;
    TXmlWriterDocument &operator=(const TXmlWriterDocument &) = delete;

    TXmlEngine Engine() const { return engine_; }

    // The document element; once per document (std::logic_error on a second call).
    TXmlNode CreateRoot(const TXmlString &name);
    TXmlNode Root() const { return root_; }
    // A new element appended as the last child of `parent`.
    TXmlNode AddElement(TXmlNode parent, const TXmlString &name);
    // Sets the attribute; a new name goes after the element's other attributes, a name set
    // again keeps its place and takes the new value.
    void SetAttribute(TXmlNode element, const TXmlString &name, const TXmlString &value);
    // Appends to the element's text; an empty text adds nothing.
    void AddText(TXmlNode element, const TXmlString &text);
    // A comment appended as the last child of `parent`.
    void AddComment(TXmlNode parent, const TXmlString &text);

    // The same for names, values and texts that are clean already: CleanXmlText's output
    // (xml_text.h), followed by a NUL. A writer that adds the same names many times cleans
    // them once, and one that makes its values (numbers, dates, texts it converts itself)
    // cleans them on the way.
    TXmlNode AddCleanElement(TXmlNode parent, std::string_view name) {
        Q_ASSERT(!parent.IsNull() && IsCleanXml(name));
        return NewElement(parent, name);
    }
    void SetCleanAttribute(TXmlNode element, std::string_view name, std::string_view value) {
        Q_ASSERT(!element.IsNull() && IsCleanXml(name) && IsCleanXml(value));
        PutAttribute(element, name, value);
    }
    void AddCleanText(TXmlNode element, std::string_view text) {
        Q_ASSERT(!element.IsNull() && IsCleanXml(text));
        if (!text.empty())
            AppendText(element, text);
    }

    // Streams the document to a temporary file beside `fileName`, flushes it to disk and
    // renames it over the file; throws EFileError naming `fileName`, and an existing file is
    // then unchanged.
    void SaveToFile(const QString &fileName) const;
    QByteArray SaveToBytes() const;  // the file's bytes (UTF-8)
    QString SaveToString() const;
    // The file's bytes into `out`, flushed; throws what `out` throws.
    void SaveTo(TXmlOutput &out) const;

protected:
    explicit TXmlWriterDocument(TXmlEngine engine) : engine_(engine) {}

    // The engine's side. Every view handed over is valid XML character data followed by a
    // NUL, so it can go to C interfaces as it is.
    virtual TXmlNode NewRoot(std::string_view name) = 0;
    virtual TXmlNode NewElement(TXmlNode parent, std::string_view name) = 0;
    virtual void PutAttribute(TXmlNode element, std::string_view name, std::string_view value) = 0;
    virtual void AppendText(TXmlNode element, std::string_view text) = 0;
    virtual void AppendComment(TXmlNode parent, std::string_view text) = 0;
    virtual void Save(TXmlOutput &out) const = 0;

private:
    std::string_view Clean(const TXmlString &text, int slot);
    static bool IsCleanXml(std::string_view text);

    TXmlEngine engine_;
    TXmlNode root_;
    std::string scratch_[3];  // cleaned copies of the current call's arguments
};

// A new, empty document (version "1.0", encoding "UTF-8") built by the engine's library.
std::unique_ptr<TXmlWriterDocument> CreateXmlWriterDocument(TXmlEngine engine = TXmlEngine::NativeXml);
