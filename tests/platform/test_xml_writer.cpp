#include "platform/xml/xml_writer.h"

#include <QString>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const TXmlEngine AllEngines[] = {TXmlEngine::NativeXml, TXmlEngine::VerySimpleXml, TXmlEngine::MsXml};

const char *EngineName(TXmlEngine engine) {
    switch (engine) {
    case TXmlEngine::NativeXml:
        return "NativeXml";
    case TXmlEngine::VerySimpleXml:
        return "VerySimpleXml";
    case TXmlEngine::MsXml:
        return "MsXml";
    }
    return "?";
}

using TBuild = std::function<void(TXmlWriterDocument &)>;

struct TLayoutCase {
    const char *name;
    TBuild build;
    std::string expected;  // after the declaration line
};

std::string DeepExpected(int depth) {
    std::string text = "<r>\n";
    for (int level = 1; level <= depth; ++level)
        text += std::string(2 * std::min(level, 30), ' ') + "<d" + std::to_string(level) + (level < depth ? ">\n" : ">x");
    for (int level = depth; level >= 1; --level)
        text += (level < depth ? std::string(2 * std::min(level, 30), ' ') : std::string()) + "</d" +
                std::to_string(level) + ">\n";
    return text + "</r>\n";
}

std::vector<TLayoutCase> LayoutCases() {
    const QString longText = QStringLiteral("ăâîșț ĂÂÎȘȚ ").repeated(40);
    return {
        {"root alone", [](TXmlWriterDocument &d) { d.CreateRoot("r"); }, "<r></r>\n"},
        {"no root", [](TXmlWriterDocument &) {}, ""},
        {"nested with namespace attributes",
         [](TXmlWriterDocument &d) {
             TXmlNode root = d.CreateRoot("nsSAFT:AuditFile");
             d.SetAttribute(root, "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
             d.SetAttribute(root, "xmlns:nsSAFT", "mfp:anaf:dgti:d406:declaratie:v1");
             TXmlNode entries = d.AddElement(root, "nsSAFT:GeneralLedgerEntries");
             for (const char *id : {"1", "2"}) {
                 TXmlNode journal = d.AddElement(entries, "nsSAFT:Journal");
                 d.AddText(d.AddElement(journal, "nsSAFT:JournalID"), id);
                 d.AddElement(journal, "nsSAFT:Transaction");
             }
         },
         "<nsSAFT:AuditFile xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:nsSAFT=\"mfp:anaf:dgti:d406:declaratie:v1\">\n"
         "  <nsSAFT:GeneralLedgerEntries>\n"
         "    <nsSAFT:Journal>\n"
         "      <nsSAFT:JournalID>1</nsSAFT:JournalID>\n"
         "      <nsSAFT:Transaction></nsSAFT:Transaction>\n"
         "    </nsSAFT:Journal>\n"
         "    <nsSAFT:Journal>\n"
         "      <nsSAFT:JournalID>2</nsSAFT:JournalID>\n"
         "      <nsSAFT:Transaction></nsSAFT:Transaction>\n"
         "    </nsSAFT:Journal>\n"
         "  </nsSAFT:GeneralLedgerEntries>\n"
         "</nsSAFT:AuditFile>\n"},
        {"attributes keep their order; a name set again keeps its place",
         [](TXmlWriterDocument &d) {
             TXmlNode root = d.CreateRoot("r");
             d.SetAttribute(root, "z", "1");
             d.SetAttribute(root, "a", "2");
             d.SetAttribute(root, "z", "3");
             d.SetAttribute(root, "m", "");
         },
         "<r z=\"3\" a=\"2\" m=\"\"></r>\n"},
        {"escaping",
         [](TXmlWriterDocument &d) {
             TXmlNode root = d.CreateRoot("r");
             d.SetAttribute(root, "v", "a&b<c>d\"e'f\tg\nh\ri]]>");
             d.AddText(d.AddElement(root, "t"), "a&b<c>d\"e'f\tg\nh\ri]]>");
         },
         "<r v=\"a&amp;b&lt;c&gt;d&quot;e'f&#9;g&#10;h&#13;i]]&gt;\">\n"
         "  <t>a&amp;b&lt;c&gt;d\"e'f\tg\nh&#13;i]]&gt;</t>\n"
         "</r>\n"},
        {"comments on their own lines, made valid",
         [](TXmlWriterDocument &d) {
             TXmlNode root = d.CreateRoot("Invoice");
             d.AddComment(root, "BT-1 Invoice number");
             d.AddText(d.AddElement(root, "cbc:ID"), "F1");
             d.AddComment(root, "a--b---c-");
             d.AddComment(root, "x\r\ny\rz");
             TXmlNode party = d.AddElement(root, "cac:Party");
             d.AddComment(party, "only child & <not> escaped");
         },
         "<Invoice>\n"
         "  <!--BT-1 Invoice number-->\n"
         "  <cbc:ID>F1</cbc:ID>\n"
         "  <!--a- -b- - -c- -->\n"
         "  <!--x\ny\nz-->\n"
         "  <cac:Party>\n"
         "    <!--only child & <not> escaped-->\n"
         "  </cac:Party>\n"
         "</Invoice>\n"},
        {"Romanian text from QString and from UTF-8 alike",
         [longText](TXmlWriterDocument &d) {
             TXmlNode root = d.CreateRoot(QStringLiteral("Țară"));
             d.SetAttribute(root, QStringLiteral("nume"), QStringLiteral("ăâîșț"));
             d.AddText(d.AddElement(root, QStringLiteral("Denumire")), QStringLiteral("Societatea Ștefănescu"));
             d.AddText(d.AddElement(root, "Adresa"), std::string_view("Str. Mărășești, Iași"));
             d.AddText(d.AddElement(root, QByteArray("Nota")), longText);
         },
         "<Țară nume=\"ăâîșț\">\n"
         "  <Denumire>Societatea Ștefănescu</Denumire>\n"
         "  <Adresa>Str. Mărășești, Iași</Adresa>\n"
         "  <Nota>" + longText.toStdString() + "</Nota>\n"
         "</Țară>\n"},
        {"empty elements and empty texts",
         [](TXmlWriterDocument &d) {
             TXmlNode root = d.CreateRoot("r");
             d.AddElement(root, "a");
             d.AddText(d.AddElement(root, "b"), "");
             d.AddElement(d.AddElement(root, "c"), "d");
         },
         "<r>\n  <a></a>\n  <b></b>\n  <c>\n    <d></d>\n  </c>\n</r>\n"},
        {"texts added one after another join",
         [](TXmlWriterDocument &d) {
             TXmlNode t = d.AddElement(d.CreateRoot("r"), "t");
             d.AddText(t, "12");
             d.AddText(t, "34");
         },
         "<r>\n  <t>1234</t>\n</r>\n"},
        {"an element holding text and children is written inline",
         [](TXmlWriterDocument &d) {
             TXmlNode root = d.CreateRoot("r");
             TXmlNode m = d.AddElement(root, "m");
             d.AddElement(m, "k");
             d.AddText(m, "t");
             d.AddComment(m, "c");
             d.AddElement(d.AddElement(m, "k2"), "k3");
             d.AddElement(root, "after");
         },
         "<r>\n  <m><k></k>t<!--c--><k2><k3></k3></k2></m>\n  <after></after>\n</r>\n"},
        {"an element whose text follows a comment is written inline",
         [](TXmlWriterDocument &d) {
             TXmlNode root = d.CreateRoot("r");
             TXmlNode m = d.AddElement(root, "m");
             d.AddComment(m, "c");
             d.AddText(m, "t");
             d.AddText(d.AddElement(root, "after"), "x");
         },
         "<r>\n  <m><!--c-->t</m>\n  <after>x</after>\n</r>\n"},
        {"names a parser would not read back are written as given",
         [](TXmlWriterDocument &d) {
             TXmlNode root = d.CreateRoot("r");
             for (int round = 0; round < 2; ++round)
                 for (const char *name : {"a b", "a/><b", "a&amp;", "1x", "k=\"v\"", "<x", "ns:e"})
                     d.AddElement(root, name);
         },
         std::string("<r>\n") +
             "  <a b></a b>\n  <a/><b></a/><b>\n  <a&amp;></a&amp;>\n  <1x></1x>\n  <k=\"v\"></k=\"v\">\n"
             "  <<x></<x>\n  <ns:e></ns:e>\n"
             "  <a b></a b>\n  <a/><b></a/><b>\n  <a&amp;></a&amp;>\n  <1x></1x>\n  <k=\"v\"></k=\"v\">\n"
             "  <<x></<x>\n  <ns:e></ns:e>\n"
             "</r>\n"},
        {"forbidden characters dropped, bytes that are not UTF-8 replaced",
         [](TXmlWriterDocument &d) {
             TXmlNode root = d.CreateRoot(std::string_view("r\x01", 2));
             d.SetAttribute(root, "a\x1F", std::string_view("x\0y\x0Bz", 5));
             d.AddText(d.AddElement(root, "t"), "1\x02\x0C" "2\xEF\xBF\xBE" "3\xEF\xBF\xBF" "4\xC3(5\xED\xA0\x80" "6");
             d.AddComment(root, "c\x1B");
         },
         "<r a=\"xyz\">\n"
         "  <t>1234\xEF\xBF\xBD(5\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "6</t>\n"
         "  <!--c-->\n"
         "</r>\n"},
        {"deep nesting",
         [](TXmlWriterDocument &d) {
             TXmlNode node = d.CreateRoot("r");
             for (int level = 1; level <= 34; ++level)
                 node = d.AddElement(node, "d" + std::to_string(level));
             d.AddText(node, "x");
         },
         DeepExpected(34)},
    };
}

TEST(XmlWriter, EveryEngineSavesTheSameBytes) {
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    for (const TLayoutCase &c : LayoutCases()) {
        for (TXmlEngine engine : AllEngines) {
            auto document = CreateXmlWriterDocument(engine);
            EXPECT_EQ(document->Engine(), engine);
            c.build(*document);
            const QByteArray bytes = document->SaveToBytes();
            EXPECT_EQ(bytes.toStdString(), declaration + c.expected) << c.name << " / " << EngineName(engine);
            EXPECT_EQ(document->SaveToString(), QString::fromUtf8(bytes));
        }
    }
}

// Names repeat over a large document; more distinct names than an engine keeps at hand
// must still come out as given, in every engine.
TEST(XmlWriter, ManyDistinctNamesEachUsedTwice) {
    std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n";
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 6000; ++i)
            expected += "  <n" + std::to_string(i) + ">" + std::to_string(round) + "</n" + std::to_string(i) + ">\n";
    expected += "</r>\n";
    for (TXmlEngine engine : AllEngines) {
        auto document = CreateXmlWriterDocument(engine);
        TXmlNode root = document->CreateRoot("r");
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < 6000; ++i)
                document->AddText(document->AddElement(root, "n" + std::to_string(i)), std::to_string(round));
        EXPECT_EQ(document->SaveToBytes().toStdString(), expected) << EngineName(engine);
    }
}

TEST(XmlWriter, SecondRootIsRefused) {
    for (TXmlEngine engine : AllEngines) {
        auto document = CreateXmlWriterDocument(engine);
        document->CreateRoot("a");
        EXPECT_THROW(document->CreateRoot("b"), std::logic_error) << EngineName(engine);
        EXPECT_FALSE(document->Root().IsNull());
    }
}

TEST(XmlWriter, DefaultEngineIsNativeXml) {
    EXPECT_EQ(CreateXmlWriterDocument()->Engine(), TXmlEngine::NativeXml);
}

// A document model: an element holds either text or children (elements and comments), as
// the filing writer makes them.
struct TModelNode {
    bool comment = false;
    std::string name;  // element name, or the comment's text
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<TModelNode> children;
};

std::string Dump(const TModelNode &node, int depth = 0) {
    const std::string indent(static_cast<size_t>(depth), ' ');
    if (node.comment)
        return indent + "C[" + node.name + "]\n";
    std::string out = indent + "E " + node.name + "\n";
    for (const auto &[name, value] : node.attributes)
        out += indent + " @" + name + "=[" + value + "]\n";
    if (!node.text.empty())
        out += indent + " T[" + node.text + "]\n";
    for (const TModelNode &child : node.children)
        out += Dump(child, depth + 1);
    return out;
}

class TModelMaker {
public:
    TModelNode Element(int depth) {
        TModelNode node;
        node.name = Pick({"ID", "Amount", "Journal", "Line", "Țară"});
        const int attributeCount = Below(3);
        for (int i = 0; i < attributeCount; ++i)
            node.attributes.emplace_back("a" + std::to_string(i), Value());
        if (depth >= 4 || Below(3) == 0) {
            node.text = Below(5) == 0 ? std::string() : Value();
            return node;
        }
        const int childCount = 1 + Below(4);
        for (int i = 0; i < childCount; ++i) {
            if (Below(5) == 0) {
                TModelNode comment;
                comment.comment = true;
                comment.name = QString::fromStdString("BT " + Value())  // a comment cannot keep CR
                                   .replace("\r\n", "\n")
                                   .replace('\r', '\n')
                                   .toStdString();
                node.children.push_back(comment);
            } else {
                node.children.push_back(Element(depth + 1));
            }
        }
        return node;
    }

private:
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    std::string Pick(std::initializer_list<const char *> items) { return items.begin()[Below(int(items.size()))]; }
    std::string Value() {
        std::string value;
        const int pieces = 1 + Below(4);
        for (int i = 0; i < pieces; ++i)
            value += Pick({"a", "1.25", " ", "&", "<", ">", "\"", "'", "\t", "\n", "\r", "ș", "Ă", "€", "]]>"});
        return value;
    }

    std::mt19937 random_{406};
};

void Emit(TXmlWriterDocument &document, TXmlNode element, const TModelNode &node) {
    for (const auto &[name, value] : node.attributes)
        document.SetAttribute(element, name, value);
    document.AddText(element, node.text);
    for (const TModelNode &child : node.children) {
        if (child.comment)
            document.AddComment(element, child.name);
        else
            Emit(document, document.AddElement(element, child.name), child);
    }
}

std::string Text(const xmlChar *text) { return text ? reinterpret_cast<const char *>(text) : ""; }

bool IsBlank(const std::string &text) { return text.find_first_not_of(" \n") == std::string::npos; }

// The parsed element as a model; the indentation between children is layout, not content.
TModelNode FromParsed(xmlNodePtr element) {
    TModelNode node;
    node.name = Text(element->name);
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next) {
        xmlChar *value = xmlNodeListGetString(element->doc, attribute->children, 1);
        node.attributes.emplace_back(Text(attribute->name), Text(value));
        xmlFree(value);
    }
    bool hasChildren = false;
    for (xmlNodePtr child = element->children; child; child = child->next)
        hasChildren = hasChildren || child->type == XML_ELEMENT_NODE || child->type == XML_COMMENT_NODE;
    for (xmlNodePtr child = element->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE) {
            const std::string text = Text(child->content);
            EXPECT_TRUE(!hasChildren || IsBlank(text)) << "text among children: " << text;
            if (!hasChildren)
                node.text += text;
        } else if (child->type == XML_COMMENT_NODE) {
            TModelNode comment;
            comment.comment = true;
            comment.name = Text(child->content);
            node.children.push_back(comment);
        } else if (child->type == XML_ELEMENT_NODE) {
            node.children.push_back(FromParsed(child));
        }
    }
    return node;
}

TEST(XmlWriter, SavedDocumentParsesBackToTheSameTree) {
    TModelMaker maker;
    for (int round = 0; round < 20; ++round) {
        const TModelNode model = maker.Element(0);
        for (TXmlEngine engine : AllEngines) {
            auto document = CreateXmlWriterDocument(engine);
            Emit(*document, document->CreateRoot(model.name), model);
            const QByteArray bytes = document->SaveToBytes();
            xmlDocPtr parsed = xmlReadMemory(bytes.constData(), int(bytes.size()), "x.xml", nullptr, XML_PARSE_NONET);
            ASSERT_NE(parsed, nullptr) << EngineName(engine) << "\n" << bytes.toStdString();
            EXPECT_EQ(Dump(FromParsed(xmlDocGetRootElement(parsed))), Dump(model)) << EngineName(engine);
            EXPECT_STREQ(reinterpret_cast<const char *>(parsed->encoding), "UTF-8");
            xmlFreeDoc(parsed);
        }
    }
}

}  // namespace

// Trees built one after another, each made before the previous one is freed (as journal
// packets are), live on the previous trees' memory: each still saves its own bytes.
TEST(XmlWriter, ATreeBuiltOnAFreedTreesMemorySavesItsOwnBytes) {
    std::unique_ptr<TXmlWriterDocument> previous;
    for (int packet = 0; packet < 3; ++packet) {
        auto document = CreateXmlWriterDocument(TXmlEngine::NativeXml);
        previous.reset();  // its pages wait for the new tree
        const TXmlNode root = document->CreateRoot("Packet");
        std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Packet>\n";
        for (int row = 0; row < 3000; ++row) {
            const std::string text = std::to_string(packet) + '.' + std::to_string(row);
            document->AddText(document->AddElement(root, "Row"), text);
            expected += "  <Row>" + text + "</Row>\n";
        }
        expected += "</Packet>\n";
        EXPECT_EQ(document->SaveToBytes().toStdString(), expected) << packet;
        previous = std::move(document);
    }
}
