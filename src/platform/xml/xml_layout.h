#pragma once
// The saved layout, written by walking a library's tree, for the engines whose own save
// cannot give it: pugixml leaves ">" raw in attribute values and tinyxml2 writes "<a/>",
// indents by four and escapes "'". The rules are libxml2's indented output with full
// closing tags (the third engine saves through libxml2 itself), so all three agree:
// - the declaration line, then the root element and a line end;
// - an element without children: <a></a>;
// - an element whose children include text: everything inside it on the same line;
// - otherwise each child on a line of its own, indented one level more than the element.
// The walk is iterative, so deep trees cannot overflow the stack.
//
// `Tree` supplies static functions over its node and attribute handles:
//   Kind(node) -> TXmlNodeKind, Name(node), Value(node), FirstChild, NextSibling, Parent,
//   FirstAttribute(node), NextAttribute(attribute), AttributeName, AttributeValue,
//   IsNull(node or attribute); names and values are NUL-terminated UTF-8.

#include "platform/xml/xml_output.h"

#include <string_view>
#include <vector>

enum class TXmlNodeKind { Element, Text, Comment, Other };

template <class Tree>
class TXmlLayoutWriter {
public:
    using Node = typename Tree::Node;

    // `textAfterOther` false: the caller knows that no element has a text child after another
    // child, so an element whose first child is not text is never inline, and its other
    // children need not be looked at first (on a large tree that extra pass over every child
    // costs more than writing it).
    explicit TXmlLayoutWriter(TXmlOutput &out, bool textAfterOther = true)
        : out_(out), textAfterOther_(textAfterOther) {}

    void WriteDocument(Node root) {
        out_.Put(XmlDeclarationLine);
        if (Tree::IsNull(root))
            return;
        WriteTree(root);
        out_.Put('\n');
    }

private:
    void WriteTree(Node root) {
        Node node = root;
        for (;;) {
            if (WriteNode(node, node == root)) {
                node = Tree::FirstChild(node);
                continue;
            }
            for (;;) {
                if (node == root)
                    return;
                if (format_)
                    out_.Put('\n');
                const Node next = Tree::NextSibling(node);
                if (!Tree::IsNull(next)) {
                    node = next;
                    break;
                }
                node = Tree::Parent(node);
                if (level_ > 0)
                    --level_;
                if (format_)
                    out_.PutIndent(level_);
                WriteEndTag();
                if (node == inlineElement_) {
                    format_ = true;
                    inlineElement_ = Node();
                }
            }
        }
    }

    // True when the node is an element whose children come next.
    bool WriteNode(Node node, bool isRoot) {
        const TXmlNodeKind kind = Tree::Kind(node);
        if (kind == TXmlNodeKind::Text) {
            out_.PutEscapedText(Tree::Value(node));
            return false;
        }
        if (!isRoot && format_)
            out_.PutIndent(level_);
        if (kind == TXmlNodeKind::Comment) {
            out_.Put(std::string_view("<!--"));
            out_.Put(std::string_view(Tree::Value(node)));
            out_.Put(std::string_view("-->"));
            return false;
        }
        WriteStartTag(node);
        const Node first = Tree::FirstChild(node);
        if (Tree::IsNull(first)) {
            out_.Put('>');
            WriteEndTag();
            return false;
        }
        const bool text = Tree::Kind(first) == TXmlNodeKind::Text;
        if (text && Tree::IsNull(Tree::NextSibling(first))) {
            // The common leaf, an element holding one text: written whole.
            out_.Put('>');
            out_.PutEscapedText(Tree::Value(first));
            WriteEndTag();
            return false;
        }
        if (format_ && (text || (textAfterOther_ && HasTextChild(Tree::NextSibling(first))))) {
            format_ = false;
            inlineElement_ = node;
        }
        out_.Put('>');
        if (format_)
            out_.Put('\n');
        ++level_;
        return true;
    }

    void WriteStartTag(Node node) {
        out_.Put('<');
        openNames_.emplace_back(Tree::Name(node));
        out_.Put(openNames_.back());
        for (auto attribute = Tree::FirstAttribute(node); !Tree::IsNull(attribute);
             attribute = Tree::NextAttribute(attribute)) {
            out_.Put(' ');
            out_.Put(std::string_view(Tree::AttributeName(attribute)));
            out_.Put(std::string_view("=\""));
            out_.PutEscapedAttribute(Tree::AttributeValue(attribute));
            out_.Put('"');
        }
    }

    // Ends the element whose start tag came last of those still open.
    void WriteEndTag() {
        out_.Put(std::string_view("</"));
        out_.Put(openNames_.back());
        openNames_.pop_back();
        out_.Put('>');
    }

    static bool HasTextChild(Node child) {
        for (; !Tree::IsNull(child); child = Tree::NextSibling(child)) {
            if (Tree::Kind(child) == TXmlNodeKind::Text)
                return true;
        }
        return false;
    }

    TXmlOutput &out_;
    const bool textAfterOther_;
    std::vector<std::string_view> openNames_;  // of the elements whose end tags are still to come
    bool format_ = true;  // false inside an element written inline
    Node inlineElement_{};
    int level_ = 0;
};
