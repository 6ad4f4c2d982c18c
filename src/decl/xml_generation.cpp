// The filing's XML writer: documents, saving, the tree walk, and the XML text of a value.

#include "decl/xml_generation.h"
#include "core/utilities.h"

#include "decl/stored_form.h"
#include "decl/xml_generator.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"
#include "platform/rtl/format_datetime.h"
#include "platform/rtl/format_float.h"
#include "platform/rtl/format_settings.h"

#include <stdexcept>

bool UseNativeXML = false;
bool UseVerySimpleXML = false;
bool UseMSXML = false;
int JournalPacketSize = 1000;

bool TXmlWriterRules::ElementHasOnlyAttributes(const QString &, const QString &) const { return false; }
bool TXmlWriterRules::ColumnWritableAt(const QString &, const QString &) const { return true; }
QString TXmlWriterRules::ChoiceColumnAt(const QString &, const QString &) const { return {}; }
int TXmlWriterRules::ChildRowsAt(const QString &) const { return 0; }
TXmlWriterRules::TTextCut TXmlWriterRules::TextCutAt(const QString &, const QString &) const { return TTextCut::Cut; }
bool TXmlWriterRules::ReferencesByValue(const QString &) const { return false; }
QStringList TXmlWriterRules::DocumentProblems() const { return {}; }

namespace {

const QString &AddChildTiming() {
    static const QString name = QStringLiteral("*NOD:AddChild");
    return name;
}
const QString &AttributeTiming() {
    static const QString name = QStringLiteral("*NOD:Attribute");
    return name;
}
const QString &TextTiming() {
    static const QString name = QStringLiteral("*NOD:Text");
    return name;
}

std::vector<TXmlEngine> SelectedEngines() {
    std::vector<TXmlEngine> engines;
    if (UseNativeXML)
        engines.push_back(TXmlEngine::NativeXml);
    if (UseVerySimpleXML)
        engines.push_back(TXmlEngine::VerySimpleXml);
    if (UseMSXML)
        engines.push_back(TXmlEngine::MsXml);
    if (engines.empty())
        engines.push_back(TXmlEngine::NativeXml);
    return engines;
}

// Numbers in XML: "." before the decimals and no thousands separator, whatever the run uses.
const TFormatSettings &XmlNumberSettings() {
    static const TFormatSettings settings = [] {
        TFormatSettings s = TFormatSettings::Run();
        s.DecimalSeparator = u'.';
        s.ThousandSeparator = QChar();
        return s;
    }();
    return settings;
}

QString NumberText(const TField &F, const QString &format) {
    const TValue &v = F.Value();
    switch (v.Kind()) {
    case TValueKind::Bcd:
        return FormatFloat(format, v.Get<TBcd>(), XmlNumberSettings());
    case TValueKind::Float:
        return FormatFloat(format, v.Get<double>(), XmlNumberSettings());
    case TValueKind::Integer:
        return FormatFloat(format, TBcd(v.Get<long long>()), XmlNumberSettings());
    default:
        break;
    }
    // A number kept as text: formatted when it reads as one, else written as it is.
    try {
        return FormatFloat(format, F.AsBcd(), XmlNumberSettings());
    } catch (const std::exception &) {
        return F.AsString();
    }
}

QString DateTimeText(const TField &F, const QString &format) {
    const TValue &v = F.Value();
    switch (v.Kind()) {
    case TValueKind::DateTime:
        return FormatDateTime(format, v.Get<QDateTime>());
    case TValueKind::Date:
        return FormatDateTime(format, v.Get<QDate>());
    case TValueKind::Time:
        return FormatDateTime(format, v.Get<QTime>());
    default:
        break;
    }
    try {
        return FormatDateTime(format, F.AsDateTime());
    } catch (const std::exception &) {
        return F.AsString();
    }
}

}  // namespace

QString CutXmlText(const QString &text, int size) {
    if (size <= 0 || text.size() <= size)
        return text;
    // Half a surrogate pair would not survive as UTF-8: the cut keeps the pair out whole.
    if (text.at(size - 1).isHighSurrogate())
        --size;
    return text.left(size);
}

// ---- the filing object's side ----

void TDECL_FDSObj::GenerareXML(QString &ErrMess, const TSetProgressMsg &aSetProgressMSG,
                               const TRunProgress &aRunProgress) {
    TXmlGenerator(*this, ErrMess, aSetProgressMSG, aRunProgress).Run();
}

void TDECL_FDSObj::FieldAsStringX(TMasterRec &MasterRec, const QString &Tip) {
    MasterRec.Sz = 255;
    MasterRec.Frm.clear();
    MasterRec.FldTip = TFieldType::ftString;
    if (!TblTypes || !TblTypes->Active() || !TblTypes->FindKey({Tip}))
        return;
    MasterRec.Sz = TblTypes->FieldByName(QStringLiteral("Size"))->AsInteger();
    MasterRec.Frm = TblTypes->FieldByName(QStringLiteral("Format"))->AsString();
    MasterRec.FldTip = static_cast<TFieldType>(TblTypes->FieldByName(QStringLiteral("ftTip"))->AsInteger());
}

QString TDECL_FDSObj::FieldAsString(const TMasterRec &MasterRec, TField *F) {
    QString text;
    switch (MasterRec.FldTip) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        text = CutXmlText(F->AsString(), MasterRec.Sz);
        break;
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        text = NumberText(*F, MasterRec.Frm);
        break;
    case TFieldType::ftDateTime:
        text = CutXmlText(DateTimeText(*F, MasterRec.Frm), MasterRec.Sz);
        break;
    case TFieldType::ftTimeStamp:
        text = CutXmlText(DateTimeText(*F, MasterRec.Frm), MasterRec.Sz);
        if (text.size() > 10)
            text[10] = u'T';
        break;
    default:
        text = F->AsString();
        break;
    }
    if (MasterRec.NumeNod == u"CurrencyCode")
        text = text == u"$" ? QStringLiteral("USD") : CutXmlText(text, 3);
    return text;
}

// ---- one generation ----

TXmlGenerator::TXmlGenerator(TDECL_FDSObj &obj, QString &errMess, const TSetProgressMsg &setProgress,
                             const TRunProgress &runProgress)
    : obj_(obj),
      errMess_(errMess),
      setProgress_(setProgress),
      runProgress_(runProgress),
      rules_(dynamic_cast<const TXmlWriterRules *>(&obj)) {
    frames_.reserve(64);
}

TXmlGenerator::~TXmlGenerator() {
    // Packets of a segment that was never finished (an error broke the generation off) are
    // no use to anybody.
    DeletePackets();
}

void TXmlGenerator::Run() {
    // The problems of every document of this generation, segments and packets included.
    errMess_.clear();
    if (obj_.TblStatus && !obj_.TblStatus->IsEmpty())
        if (const TField *cif = obj_.TblStatus->FindField(QStringLiteral("CIF")))
            obj_.CodDeclarant = DigitsOf(cif->AsString());
    if (rules_) {
        const QStringList problems = rules_->DocumentProblems();
        for (const QString &problem : problems)
            AddError(problem + u'\r');
        if (!problems.isEmpty())
            return;
    }
    if (obj_.TblComments && obj_.TblComments->Active()) {
        obj_.TblComments->SetIndexName(QStringLiteral("FLD"));
        commentsOn_ = !obj_.TblComments->IsEmpty();
    }
    if (obj_.ProgressTbl && obj_.ProgressTbl->Active())
        for (obj_.ProgressTbl->First(); !obj_.ProgressTbl->Eof(); obj_.ProgressTbl->Next())
            progressTables_.insert(obj_.ProgressTbl->Fields(0)->AsString());

    if (obj_.DECL_Alias == u"SAF" && obj_.HeaderTbl)
        RunSegmented();
    else
        RunSingleFile();
}

void TXmlGenerator::RunSingleFile() {
    NewXMLDocument();
    for (int i = 1; i <= obj_.CateDECL; ++i) {
        const TDECLRec &node = obj_.DECLNivel[i];
        if (obj_.SkippedNode != 0 && node.Tag == obj_.SkippedNode)
            continue;
        if (node.TagParinte == 0)
            WriteTreeNode(node);
        else if (node.TagParinte < 0)
            WriteNestingNode(node);
    }
    SaveXMLDocument(QString(), QString());
}

// ---- documents ----

void TXmlGenerator::NewXMLDocument() {
    FreeDocuments();
    TXmlNodes root;
    for (const TXmlEngine engine : SelectedEngines()) {
        std::unique_ptr<TXmlWriterDocument> doc = CreateXmlWriterDocument(engine);
        TXmlNode node;
        switch (engine) {
        case TXmlEngine::NativeXml:
            node = obj_.SetRoot_N(*doc);
            break;
        case TXmlEngine::VerySimpleXml:
            node = obj_.SetRoot_VS(*doc);
            break;
        case TXmlEngine::MsXml:
            node = obj_.SetRoot_MS(*doc);
            break;
        }
        if (node.IsNull())
            throw std::logic_error("the filing kind made no root element for its XML document");
        root.In[docs_.size()] = node;
        docs_.push_back(std::move(doc));
    }
    frames_.push_back({QByteArray(), root});
    ++docGeneration_;
}

void TXmlGenerator::EnsureDocument() {
    if (docs_.empty())
        NewXMLDocument();
}

void TXmlGenerator::FreeDocuments() {
    frames_.clear();
    docs_.clear();
}

QString TXmlGenerator::OutputFile(const QString &prefix, const QString &suffix) const {
    const QString folder = obj_.XML_Path.isEmpty() ? obj_.DECL_Cale : IncludeTrailingPathDelimiter(obj_.XML_Path);
    return folder + prefix + obj_.DECL_File + suffix + QStringLiteral(".XML");
}

void TXmlGenerator::SaveXMLDocument(const QString &prefix, const QString &suffix) {
    if (prefix.isEmpty() && setProgress_) {
        setProgress_(QStringLiteral("Salvare XML"), 0, 3);
        if (runProgress_) {
            runProgress_();
            runProgress_();
        }
    }
    const QString fileName = OutputFile(prefix, suffix);
    const bool joined = prefix.isEmpty() && packets_ > 0;
    const bool saved = joined ? SaveJoinedSegment(fileName) : SaveDocumentsTo(fileName);
    if (saved && prefix.isEmpty() && UsesStoredXmlForm(obj_.PrefixNumeNod, obj_.NoEncrypt)) {
        try {
            ScrambleXMLFile(fileName);
        } catch (const std::exception &) {
            AddError(QStringLiteral("Eroare la salvare in \r[") + fileName + QStringLiteral("]\r"));
        }
    }
    FreeDocuments();
}

bool TXmlGenerator::SaveDocumentsTo(const QString &fileName, TXmlWriterDocument::TSaveMode mode) {
    if (docs_.empty())
        return false;
    try {
        for (const auto &doc : docs_)
            doc->SaveToFile(fileName, mode);
        return true;
    } catch (const std::exception &) {
        AddError(QStringLiteral("Eroare la salvare in \r[") + fileName + QStringLiteral("]\r"));
        return false;
    }
}

void TXmlGenerator::AddError(const QString &text) { errMess_ += text; }

// ---- elements in every document ----

TXmlNodes TXmlGenerator::AddElement(const TXmlNodes &parent, const TXmlString &name) {
    TProcTiming timing(AddChildTiming());
    TXmlNodes element;
    for (std::size_t i = 0; i < docs_.size(); ++i)
        element.In[i] = docs_[i]->AddElement(parent.In[i], name);
    return element;
}

void TXmlGenerator::SetAttribute(const TXmlNodes &element, const TXmlString &name, const QString &value) {
    TProcTiming timing(AttributeTiming());
    const TXmlString utf8(value);
    for (std::size_t i = 0; i < docs_.size(); ++i)
        docs_[i]->SetAttribute(element.In[i], name, utf8);
}

void TXmlGenerator::AddText(const TXmlNodes &element, const QString &text) {
    TProcTiming timing(TextTiming());
    const TXmlString utf8(text);
    for (std::size_t i = 0; i < docs_.size(); ++i)
        docs_[i]->AddText(element.In[i], utf8);
}

void TXmlGenerator::AddComment(const TXmlNodes &parent, const QString &text) {
    const TXmlString utf8(text);
    for (std::size_t i = 0; i < docs_.size(); ++i)
        docs_[i]->AddComment(parent.In[i], utf8);
}

int TXmlGenerator::PushElement(int parent, const QByteArray &name) {
    const TXmlNodes parentNodes = frames_.at(static_cast<std::size_t>(parent)).Nodes;
    frames_.push_back({name, AddElement(parentNodes, name)});
    return static_cast<int>(frames_.size()) - 1;
}

void TXmlGenerator::PopElement() { frames_.pop_back(); }

QByteArray TXmlGenerator::MasterName(const QString &name) const {
    return name.isEmpty() ? QByteArray() : (obj_.PrefixNodMaster + name).toUtf8();
}

// ---- the tree ----

void TXmlGenerator::WriteTreeNode(const TDECLRec &node) {
    EnsureDocument();
    if (node.Element != u"?") {
        TTableCall call;
        call.Table = obj_.PrefixNumeNod + node.Element;
        call.RowName = MasterName(node.Nod);
        call.Skip = node.Skip;
        WriteTable(call);
        return;
    }
    const int group = PushElement(0, MasterName(node.Nume));
    for (int i = 1; i <= obj_.CateDECL; ++i) {
        const TDECLRec &child = obj_.DECLNivel[i];
        if (child.TagParinte != node.Tag)
            continue;
        TTableCall call;
        call.Table = obj_.PrefixNumeNod + child.Element;
        call.RowName = MasterName(child.Nod);
        call.Skip = child.Skip;
        if (child.Nume.toUpper() == child.Element) {
            call.Parent = group;
            WriteTable(call);
            continue;
        }
        if (SkipEmptyPhysicalStock(call.Table))
            continue;
        call.Parent = PushElement(group, MasterName(child.Nume));
        WriteTable(call);
        PopElement();
    }
    PopElement();
}

// A node written under the root whose every row nests the table of another node.
void TXmlGenerator::WriteNestingNode(const TDECLRec &node) {
    EnsureDocument();
    TTableCall call;
    call.Table = obj_.PrefixNumeNod + node.Element;
    call.RowName = MasterName(node.Nod);
    call.ContinuationTag = -node.TagParinte;
    call.Skip = node.Skip;
    WriteTable(call);
}

bool TXmlGenerator::SkipEmptyPhysicalStock(const QString &table) {
    if (table != u"SAF_PHYSICALSTOCKENTRY")
        return false;
    TFDMemTable *T = obj_.TableByName(table);
    return T && T->Active() && T->IsEmpty();
}
