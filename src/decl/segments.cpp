// Segmented SAF-T generation and journal packets.
//
// A segment is a complete document: the header and the sections of its row in the layout
// table. The journal is written in packets, in the single file of layout 0 as well, so that
// no layout holds the whole ledger in memory: once more than JournalPacketSize journals are
// in the document, the document is appended to the segment's (or the single) file and the
// next journals go into a new document that opens with the same chain of
// elements (root, ledger row) the journals were in. The segment's remaining content follows
// in the last packet, and the segment's save appends it and puts the file in place. Packets
// join by lines: the writer puts each start and end tag of a chain element on a line of its
// own, so the first packet goes in without its last lines (the chain's end tags and the
// root's), every later packet without its first lines (declaration, the root's and the
// chain's start tags), and every packet but the last without its last lines. The file has
// the bytes a single document would have had. The lines left out are checked on the way; a
// segment that cannot be written is reported and leaves no file behind.

#include "decl/xml_generator.h"

#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/xml/xml_output.h"

#include <QSaveFile>

#include <algorithm>

namespace {

constexpr int kHeaderTag = 100;

using TChain = std::vector<const TXmlName *>;

// A packet on its way into the segment's file: the bytes of the document less the lines
// its neighbours write.
class TPacketOutput final : public TXmlOutput {
public:
    TPacketOutput(TDeviceWriter &file, const QString &fileName, const TChain *head, const TChain *tail)
        : file_(file), fileName_(fileName), head_(head), tail_(tail),
          headLines_(head ? static_cast<int>(head->size()) + 2 : 0) {}

    // After the document: checks and leaves out the tail.
    void Finish() {
        Flush();
        Expect(headLines_ == 0);
        if (!tail_) {
            Write(pending_.data(), pending_.size());
            return;
        }
        // The chain's end tags, innermost first, then the root's.
        const std::size_t lines = tail_->size() + 1;
        Expect(!pending_.empty() && pending_.back() == '\n');
        std::size_t begin = pending_.size() - 1;
        std::vector<std::string_view> closing(lines);
        for (std::size_t k = lines; k-- > 0;) {
            const std::size_t start = begin == 0 ? std::string::npos : pending_.rfind('\n', begin - 1);
            Expect(start != std::string::npos);
            closing[k] = std::string_view(pending_).substr(start + 1, begin - start - 1);
            begin = start;
        }
        for (std::size_t i = 0; i < tail_->size(); ++i)
            Expect(Trimmed(closing[i]) == "</" + *(*tail_)[tail_->size() - 1 - i] + '>');
        Expect(closing.back().starts_with("</"));
        Write(pending_.data(), begin + 1);
    }

protected:
    void Deliver(const char *data, size_t size) override {
        while (headLines_ > 0 && size > 0) {
            const char c = *data++;
            --size;
            headLine_ += c;
            if (c == '\n')
                CheckHeadLine();
        }
        if (!tail_) {
            Write(data, size);
            return;
        }
        // The tail is held back until the document ends: the last bytes, a window enough for
        // any chain of end tags.
        if (size >= kTailWindow) {
            Write(pending_.data(), pending_.size());
            Write(data, size - kTailWindow);
            pending_.assign(data + size - kTailWindow, kTailWindow);
            return;
        }
        pending_.append(data, size);
        if (pending_.size() > 2 * kTailWindow) {
            const std::size_t out = pending_.size() - kTailWindow;
            Write(pending_.data(), out);
            pending_.erase(0, out);
        }
    }

private:
    static constexpr std::size_t kTailWindow = 64 * 1024;

    static std::string_view Trimmed(std::string_view line) {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        return line;
    }

    // The declaration, the root's start tag, the chain's start tags.
    void CheckHeadLine() {
        const int index = static_cast<int>(head_->size()) + 2 - headLines_;
        if (index == 0)
            Expect(headLine_.starts_with("<?xml"));
        else if (index == 1)
            Expect(headLine_.starts_with('<') && !headLine_.starts_with("</"));
        else
            Expect(Trimmed(std::string_view(headLine_).substr(0, headLine_.size() - 1)) ==
                   '<' + *(*head_)[static_cast<std::size_t>(index - 2)] + '>');
        headLine_.clear();
        --headLines_;
    }

    void Write(const char *data, std::size_t size) { file_.Write(data, size); }

    void Expect(bool ok) const {
        if (!ok)
            throw EFileError(fileName_, QStringLiteral("pachet cu alta structura decat cea asteptata"));
    }

    TDeviceWriter &file_;
    QString fileName_;
    const TChain *head_;
    const TChain *tail_;
    int headLines_;
    std::string headLine_;
    std::string pending_;
};

}  // namespace

TSegmentFile::TSegmentFile(const QString &fileName)
    : fileName_(fileName), file_(std::make_unique<QSaveFile>(NormalizePathDelimiters(fileName))) {
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFileError(fileName, file_->errorString());
    writer_ = std::make_unique<TDeviceWriter>(*file_, fileName);
}

TSegmentFile::~TSegmentFile() = default;

void TSegmentFile::Append(const TXmlWriterDocument &doc, const TChain *head, const TChain *tail) {
    TPacketOutput out(*writer_, fileName_, head, tail);
    doc.SaveTo(out);
    out.Finish();
}

void TSegmentFile::Commit() {
    if (!file_->commit())
        throw EFileError(fileName_, file_->errorString());
}

// A segment that was never finished (an error broke the generation off) leaves no file.
TXmlGenerator::~TXmlGenerator() = default;

std::vector<int> SegmentTags(int layout, int segment) {
    static const std::vector<std::vector<int>> layouts[] = {
        {},
        {{100, 101}, {100, 102, 103}},
        {{100, 101, 102}, {100, 103}},
        {{100, 101}, {100, 102}, {100, 103}},
    };
    if (layout < 1 || layout > 3 || segment < 1 || segment > static_cast<int>(layouts[layout].size()))
        return {};
    return layouts[layout][static_cast<std::size_t>(segment - 1)];
}

void TXmlGenerator::RunSegmented() {
    const int layout = obj_.TipRaportare;
    // A count nobody set would write no segment at all: the layout's own count stands in.
    if (obj_.TOTALSEGMENTSINSEQUENCE < 1)
        obj_.TOTALSEGMENTSINSEQUENCE = layout == 3 ? 3 : layout > 0 ? 2 : 1;
    obj_.SEGMENTINDEX = 1;
    for (int segment = 0; segment < obj_.TOTALSEGMENTSINSEQUENCE; ++segment) {
        NewXMLDocument();
        SetSegmentFields();
        const std::vector<int> tags = SegmentTags(layout, obj_.SEGMENTINDEX);
        for (int i = 1; i <= obj_.CateDECL; ++i) {
            const TDECLRec &node = obj_.DECLNivel[i];
            if (node.TagParinte < 0) {
                packetSuffix_.clear();
                WriteNestingNode(node);
                SaveXMLDocument(QString(), QString());
                obj_.CancelRangeFDSAll();
                continue;
            }
            if (node.TagParinte != 0)
                continue;
            const bool inSegment = std::find(tags.begin(), tags.end(), node.Tag) != tags.end();
            packetSuffix_ = layout == 0 ? QString() : u'_' + QString::number(obj_.SEGMENTINDEX);
            if (layout == 0 || node.Tag == kHeaderTag || inSegment)
                WriteTreeNode(node);
            if (layout == 0 || tags.empty() || node.Tag != tags.back())
                continue;
            if (node.Skip) {
                DropSegmentFiles();
                FreeDocuments();
            } else {
                SaveXMLDocument(QString(), u'_' + QString::number(obj_.SEGMENTINDEX));
            }
            obj_.CancelRangeFDSAll();
        }
        ++obj_.SEGMENTINDEX;
    }
    if (layout == 0) {
        SaveXMLDocument(QString(), QString());
        obj_.CancelRangeFDSAll();
    }
}

void TXmlGenerator::SetSegmentFields() {
    TFDMemTable &header = *obj_.HeaderTbl;
    header.Edit();
    try {
        header.FieldByName(QStringLiteral("SEGMENTINDEX"))->SetAsInteger(obj_.SEGMENTINDEX);
        header.FieldByName(QStringLiteral("TOTALSEGMENTSINSEQUENCE"))->SetAsInteger(obj_.TOTALSEGMENTSINSEQUENCE);
        header.Post();
    } catch (...) {
        header.Cancel();
        throw;
    }
}

// Between two journals: the document goes into the segment's file as the next packet, and
// a new one opens with the chain of elements the journals are written into.
void TXmlGenerator::FlushJournalPacket(int parent) {
    frames_.resize(static_cast<std::size_t>(parent) + 1);
    TChain chain;
    for (std::size_t i = 1; i < frames_.size(); ++i)
        chain.push_back(frames_[i].Name);
    AppendPacket(&chain);
    packetChain_ = chain;
    NewXMLDocument();
    for (std::size_t i = 0; i < chain.size(); ++i)
        PushElement(static_cast<int>(i), chain[i]);
}

// Appends the documents to the segment's files (one per engine, each opened with the first
// packet); `tail` is the chain the packet ends in, none for the segment's last packet. A
// segment that cannot be written is reported once and its later packets are dropped.
void TXmlGenerator::AppendPacket(const TChain *tail) {
    const bool first = packets_++ == 0;
    if (segmentFailed_)
        return;
    const QString fileName = OutputFile(QString(), packetSuffix_);
    try {
        if (first)
            for (std::size_t i = 0; i < docs_.size(); ++i)
                segmentFiles_.push_back(std::make_unique<TSegmentFile>(fileName));
        for (std::size_t i = 0; i < docs_.size(); ++i)
            segmentFiles_[i]->Append(*docs_[i], first ? nullptr : &packetChain_, tail);
    } catch (const std::exception &) {
        AddError(QStringLiteral("Eroare la salvare in \r[") + fileName + QStringLiteral("]\r"));
        segmentFiles_.clear();
        segmentFailed_ = true;
    }
}

// The segment's save after packets: the last one is appended and the file put in place.
bool TXmlGenerator::SaveJoinedSegment(const QString &fileName) {
    AppendPacket(nullptr);
    bool saved = !segmentFailed_;
    if (saved) {
        try {
            for (const auto &file : segmentFiles_)
                file->Commit();
        } catch (const std::exception &) {
            AddError(QStringLiteral("Eroare la salvare in \r[") + fileName + QStringLiteral("]\r"));
            saved = false;
        }
    }
    DropSegmentFiles();
    return saved;
}

// Forgets the current segment's packets; a file not yet committed is removed.
void TXmlGenerator::DropSegmentFiles() {
    segmentFiles_.clear();
    segmentFailed_ = false;
    packets_ = 0;
    packetChain_.clear();
}
