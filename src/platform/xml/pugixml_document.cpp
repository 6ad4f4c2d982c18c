// Engine "NativeXml": the tree is a pugixml document, saved by the shared layout writer,
// since pugixml's own save leaves ">" raw in attribute values.

#include "platform/xml/xml_engines.h"
#include "platform/xml/xml_layout.h"

#include <pugixml.hpp>

#include <malloc.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>
#include <new>
#include <type_traits>
#include <vector>

namespace {

// pugixml takes its memory in pages of one size. A writer that builds and frees a large tree
// packet after packet would hand the pages back to the system with each tree and fault them
// in again for the next, which costs about as much as building the tree: while a writer
// document lives, freed pages wait here for the next tree, and once none lives they go back.
// The pool never holds more than the most pugixml had in use at once.
class TPugiPagePool {
public:
    static TPugiPagePool &Instance() {
        static TPugiPagePool *pool = new TPugiPagePool;  // outlives documents freed at exit
        return *pool;
    }

    static void *Allocate(size_t size) {
        if (size < 2 * PageSize) {
            TPugiPagePool &pool = Instance();
            const std::lock_guard<std::mutex> guard(pool.lock_);
            if (!pool.free_.empty() && malloc_usable_size(pool.free_.back()) >= size) {
                void *block = pool.free_.back();
                pool.free_.pop_back();
                return block;
            }
        }
        return std::malloc(size);
    }

    static void Deallocate(void *block) {
        if (!block)
            return;
        // Only blocks of about a page's size wait.
        const size_t usable = malloc_usable_size(block);
        if (usable >= PageSize && usable < 2 * PageSize) {
            TPugiPagePool &pool = Instance();
            const std::lock_guard<std::mutex> guard(pool.lock_);
            if (pool.documents_ > 0) {
                pool.free_.push_back(block);
                return;
            }
        }
        std::free(block);
    }

    void DocumentCreated() {
        const std::lock_guard<std::mutex> guard(lock_);
        ++documents_;
    }

    void DocumentDestroyed() {
        std::vector<void *> blocks;
        {
            const std::lock_guard<std::mutex> guard(lock_);
            if (--documents_ > 0)
                return;
            blocks.swap(free_);
        }
        for (void *block : blocks)
            std::free(block);
    }

private:
    static constexpr size_t PageSize = 32768;  // pugixml's page, without its header

    std::mutex lock_;
    std::vector<void *> free_;
    int documents_ = 0;
};

// Installed before main, while no other thread can be in pugixml; blocks pugixml took
// before are plain malloc blocks, which the pool frees or keeps alike.
[[maybe_unused]] const bool PagePoolInstalled = [] {
    pugi::set_memory_management_functions(TPugiPagePool::Allocate, TPugiPagePool::Deallocate);
    return true;
}();

// Counts the document while it lives; declared before the tree, so that it is counted until
// the tree's pages are freed.
class TPagePoolUse {
public:
    TPagePoolUse() { TPugiPagePool::Instance().DocumentCreated(); }
    ~TPagePoolUse() { TPugiPagePool::Instance().DocumentDestroyed(); }
    TPagePoolUse(const TPagePoolUse &) = delete;
    TPagePoolUse &operator=(const TPagePoolUse &) = delete;
};

// A node or attribute handle as pugixml keeps it: one pointer. pugixml's handle classes are
// built in its library, so that even a null test or a comparison is a call; the walk over a
// large tree tests and compares its own copy of the pointer, and calls the library for the rest.
static_assert(sizeof(pugi::xml_node) == sizeof(pugi::xml_node_struct *) &&
              std::is_trivially_copyable_v<pugi::xml_node>);
static_assert(sizeof(pugi::xml_attribute) == sizeof(pugi::xml_attribute_struct *) &&
              std::is_trivially_copyable_v<pugi::xml_attribute>);

struct TPugiNode {
    pugi::xml_node_struct *Handle = nullptr;
    friend bool operator==(TPugiNode a, TPugiNode b) { return a.Handle == b.Handle; }
};

pugi::xml_node ToPugi(pugi::xml_node_struct *handle) { return std::bit_cast<pugi::xml_node>(handle); }
pugi::xml_node ToPugi(TPugiNode node) { return ToPugi(node.Handle); }
pugi::xml_node ToPugi(TXmlNode node) { return ToPugi(static_cast<pugi::xml_node_struct *>(node.Handle())); }
pugi::xml_node_struct *HandleOf(pugi::xml_node node) { return std::bit_cast<pugi::xml_node_struct *>(node); }

struct TPugiTree {
    using Node = TPugiNode;
    using Attribute = pugi::xml_attribute;

    static TXmlNodeKind Kind(Node node) {
        switch (ToPugi(node).type()) {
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
    static const char *Name(Node node) { return ToPugi(node).name(); }
    static const char *Value(Node node) { return ToPugi(node).value(); }
    static Node FirstChild(Node node) { return {HandleOf(ToPugi(node).first_child())}; }
    static Node NextSibling(Node node) { return {HandleOf(ToPugi(node).next_sibling())}; }
    static Node Parent(Node node) { return {HandleOf(ToPugi(node).parent())}; }
    static Attribute FirstAttribute(Node node) { return ToPugi(node).first_attribute(); }
    static Attribute NextAttribute(Attribute attribute) { return attribute.next_attribute(); }
    static const char *AttributeName(Attribute attribute) { return attribute.name(); }
    static const char *AttributeValue(Attribute attribute) { return attribute.value(); }
    static bool IsNull(Node node) { return node.Handle == nullptr; }
    static bool IsNull(Attribute attribute) { return std::bit_cast<pugi::xml_attribute_struct *>(attribute) == nullptr; }
};

// Element names as pugixml can share them. A name set on a node is copied into the tree for
// every element, which on a large filing costs more than the rest of making the element and
// fills the memory the save then reads; a node copied from one whose name came from a parsed
// buffer of the same document shares that name instead. So each name is parsed once into a
// prototype element (kept after the document element, where the save never looks), and its
// elements are copies of it. The table finds a name by its length and first and last bytes
// and compares it whole; a name that does not read back as itself from the parse, or one
// past the table's limit, is set the plain way.
class TNamePrototypes {
public:
    // The prototype named `name`; a null node where the name is to be set the plain way.
    pugi::xml_node Find(pugi::xml_document &document, std::string_view name) {
        if (name.empty() || name.size() > MaxNameSize)
            return {};
        const std::size_t hash = Hash(name);
        for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            TSlot &slot = slots_[i];
            if (slot.Name.empty()) {
                if (used_ >= MaxPrototypes)
                    return {};
                slot = Make(document, name, hash);
                ++used_;
                if (2 * used_ > slots_.size())
                    Grow();
                return Find(document, name);
            }
            if (slot.Hash == hash && slot.Name == name)
                return slot.Prototype;
        }
    }

private:
    static constexpr std::size_t MaxNameSize = 256;
    static constexpr std::size_t MaxPrototypes = 4096;

    struct TSlot {
        std::size_t Hash = 0;
        std::string Name;          // empty: a free slot
        pugi::xml_node Prototype;  // null: the name is set the plain way
    };

    static std::size_t Hash(std::string_view name) {
        std::uint64_t head = 0, tail = 0;
        std::memcpy(&head, name.data(), std::min<std::size_t>(name.size(), 8));
        if (name.size() > 8)
            std::memcpy(&tail, name.data() + name.size() - std::min<std::size_t>(name.size() - 8, 8),
                        std::min<std::size_t>(name.size() - 8, 8));
        std::uint64_t h = (head ^ (tail * 0x9E3779B97F4A7C15ull) ^ name.size()) * 0xFF51AFD7ED558CCDull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

    static TSlot Make(pugi::xml_document &document, std::string_view name, std::size_t hash) {
        TSlot slot;
        slot.Hash = hash;
        slot.Name.assign(name);
        std::string text;
        text.reserve(name.size() + 3);
        text.append("<").append(name).append("/>");
        const pugi::xml_node before = document.last_child();
        const bool parsed = document.append_buffer(text.data(), text.size(), pugi::parse_minimal, pugi::encoding_utf8);
        const pugi::xml_node made = document.last_child();
        if (parsed && made != before && made.type() == pugi::node_element && name == made.name() &&
            !made.first_attribute() && !made.first_child() && made.previous_sibling() == before) {
            slot.Prototype = made;
            return slot;
        }
        // Not a name the parser reads back: whatever it made goes, and the name is set plainly.
        for (pugi::xml_node extra = before ? before.next_sibling() : document.first_child(); extra;) {
            const pugi::xml_node next = extra.next_sibling();
            document.remove_child(extra);
            extra = next;
        }
        return slot;
    }

    void Grow() {
        std::vector<TSlot> old(slots_.size() * 2);
        old.swap(slots_);
        for (TSlot &slot : old) {
            if (slot.Name.empty())
                continue;
            std::size_t i = slot.Hash & (slots_.size() - 1);
            while (!slots_[i].Name.empty())
                i = (i + 1) & (slots_.size() - 1);
            slots_[i] = std::move(slot);
        }
    }

    std::vector<TSlot> slots_ = std::vector<TSlot>(64);
    std::size_t used_ = 0;
};

TXmlNode FromPugi(pugi::xml_node node) {
    pugi::xml_node_struct *handle = HandleOf(node);
    if (!handle)
        throw std::bad_alloc();  // pugixml reports only a failed allocation this way
    return TXmlNode(handle);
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
        const pugi::xml_node prototype = names_.Find(document_, name);
        if (prototype)
            return FromPugi(ToPugi(parent).append_copy(prototype));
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
        pugi::xml_node parent = ToPugi(element);
        if (parent.first_child())
            textAfterOther_ = true;
        pugi::xml_node node = parent.append_child(pugi::node_pcdata);
        Check(node.set_value(text.data(), text.size()));
    }

    void AppendComment(TXmlNode parent, std::string_view text) override {
        pugi::xml_node node = ToPugi(parent).append_child(pugi::node_comment);
        Check(node.set_value(text.data(), text.size()));
    }

    void Save(TXmlOutput &out) const override {
        TXmlLayoutWriter<TPugiTree>(out, textAfterOther_).WriteDocument({HandleOf(document_.document_element())});
    }

private:
    TPagePoolUse poolUse_;
    pugi::xml_document document_;
    bool textAfterOther_ = false;  // some text was appended to an element that had a child
    TNamePrototypes names_;
};

}  // namespace

std::unique_ptr<TXmlWriterDocument> CreatePugixmlDocument() { return std::make_unique<TPugixmlDocument>(); }
