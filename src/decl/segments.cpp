// Segmented SAF-T generation and journal packets.
//
// A segment is a complete document: the header and the sections of its row in the layout
// table. In a segmented report the journal is written in packets: once more than
// JournalPacketSize journals are in the document it goes to disk as packet k
// ("k_<file>_<segment>.XML") and the next journals go into a new document that opens with the
// same chain of elements (root, ledger row) the journals were in. The segment's remaining
// content follows in the last packet, and the segment's save joins the packets into the
// segment file by lines: the writer puts each start and end tag of a chain element on a line
// of its own, so packet 1 loses its last lines (the chain's end tags), every later packet its
// first lines (declaration and the chain's start tags), and every packet but the last its
// last lines. The joined file has the bytes a single document would have had. The lines cut
// are checked first; a join that fails leaves the packets where they are and says so.

#include "decl/xml_generator.h"

#include "platform/data/field.h"
#include "platform/os/paths.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

constexpr int kHeaderTag = 100;

// Reads a packet file and finds the bytes to keep between its chain's lines.
class TPacketReader {
public:
    explicit TPacketReader(const QString &fileName) : file_(fileName) {
        if (!file_.open(QIODevice::ReadOnly))
            throw EFileError(fileName, QStringLiteral("nu pot citi pachetul"));
        end_ = file_.size();
    }

    // Skips the declaration, the root's start tag and the chain's start tags.
    void SkipHead(const std::vector<QByteArray> &chain) {
        Expect(file_.readLine().startsWith("<?xml"));
        const QByteArray root = file_.readLine();
        Expect(root.startsWith('<') && !root.startsWith("</"));
        for (const QByteArray &name : chain)
            Expect(file_.readLine().trimmed() == '<' + name + '>');
        begin_ = file_.pos();
    }

    // Leaves out the chain's end tags and the root's end tag at the bottom.
    void SkipTail(const std::vector<QByteArray> &chain) {
        const int lines = static_cast<int>(chain.size()) + 1;
        const qint64 window = std::min<qint64>(end_ - begin_, 64 * 1024);
        file_.seek(end_ - window);
        const QByteArray tail = file_.read(window);
        Expect(tail.endsWith('\n'));
        // The start of the last `lines` lines: just after the (lines + 1)-th LF from the end.
        qsizetype at = tail.size() - 1;
        for (int seen = 0; seen < lines; ++seen) {
            Expect(at > 0);
            at = tail.lastIndexOf('\n', at - 1);
            Expect(at >= 0);
        }
        const QList<QByteArray> closing = tail.mid(at + 1).chopped(1).split('\n');
        for (std::size_t i = 0; i < chain.size(); ++i)
            Expect(closing[static_cast<qsizetype>(i)].trimmed() == "</" + chain[chain.size() - 1 - i] + '>');
        Expect(closing.last().startsWith("</"));
        end_ = end_ - window + at + 1;
    }

    void CopyTo(QIODevice &out) {
        Expect(begin_ <= end_);
        file_.seek(begin_);
        constexpr qint64 kBlock = 1 << 20;
        for (qint64 left = end_ - begin_; left > 0;) {
            const QByteArray block = file_.read(std::min(left, kBlock));
            Expect(!block.isEmpty());
            if (out.write(block) != block.size())
                throw EFileError(file_.fileName(), QStringLiteral("nu pot scrie segmentul"));
            left -= block.size();
        }
    }

private:
    void Expect(bool ok) const {
        if (!ok)
            throw EFileError(file_.fileName(), QStringLiteral("pachet cu alta structura decat cea asteptata"));
    }

    QFile file_;
    qint64 begin_ = 0;
    qint64 end_ = 0;
};

}  // namespace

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
                WriteNestingNode(node);
                SaveXMLDocument(QString(), QString());
                obj_.CancelRangeFDSAll();
                continue;
            }
            if (node.TagParinte != 0)
                continue;
            const bool inSegment = std::find(tags.begin(), tags.end(), node.Tag) != tags.end();
            if (layout == 0 || node.Tag == kHeaderTag || inSegment)
                WriteTreeNode(node);
            if (layout == 0 || tags.empty() || node.Tag != tags.back())
                continue;
            if (node.Skip) {
                DeletePackets();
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

QString TXmlGenerator::PacketFile(int number) const {
    return OutputFile(QString::number(number) + u'_', u'_' + QString::number(obj_.SEGMENTINDEX));
}

// Between two journals: the document goes to disk as the next packet, and a new one opens
// with the chain of elements the journals are written into.
void TXmlGenerator::FlushJournalPacket(int parent) {
    frames_.resize(static_cast<std::size_t>(parent) + 1);
    std::vector<QByteArray> chain;
    for (std::size_t i = 1; i < frames_.size(); ++i)
        chain.push_back(frames_[i].Name);
    ++packets_;
    SaveDocumentsTo(PacketFile(packets_), TXmlWriterDocument::TSaveMode::Scratch);
    packetChains_.push_back(chain);
    NewXMLDocument();
    for (std::size_t i = 0; i < chain.size(); ++i)
        PushElement(static_cast<int>(i), chain[i]);
}

bool TXmlGenerator::SaveJoinedSegment(const QString &fileName) {
    ++packets_;
    if (!SaveDocumentsTo(PacketFile(packets_), TXmlWriterDocument::TSaveMode::Scratch)) {
        KeepPackets(fileName, QStringLiteral("ultimul pachet nu a fost salvat"));
        return false;
    }
    try {
        MergeJournalPackets(fileName);
    } catch (const std::exception &error) {
        KeepPackets(fileName, QString::fromUtf8(error.what()));
        return false;
    }
    DeletePackets();
    return true;
}

void TXmlGenerator::MergeJournalPackets(const QString &fileName) {
    QSaveFile out(NormalizePathDelimiters(fileName));
    if (!out.open(QIODevice::WriteOnly))
        throw EFileError(fileName, out.errorString());
    for (int k = 1; k <= packets_; ++k) {
        TPacketReader packet(PacketFile(k));
        if (k > 1)
            packet.SkipHead(packetChains_[static_cast<std::size_t>(k - 2)]);
        if (k < packets_)
            packet.SkipTail(packetChains_[static_cast<std::size_t>(k - 1)]);
        packet.CopyTo(out);
    }
    if (!out.commit())
        throw EFileError(fileName, out.errorString());
}

// A join that failed: the packets stay on disk, as they are the only copy of the journals.
void TXmlGenerator::KeepPackets(const QString &fileName, const QString &reason) {
    AddError(QStringLiteral("Eroare la unirea pachetelor jurnalului in \r[") + fileName + QStringLiteral("]\r") +
             reason + u'\r' + QStringLiteral("Pachetele raman in ") + ExtractFilePath(PacketFile(1)) + u'\r');
    packets_ = 0;
    packetChains_.clear();
}

void TXmlGenerator::DeletePackets() {
    for (int k = 1; k <= packets_; ++k)
        QFile::remove(PacketFile(k));
    packets_ = 0;
    packetChains_.clear();
}
