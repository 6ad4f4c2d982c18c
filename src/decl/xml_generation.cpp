// The filing's XML writer: documents, saving and the tree walk.

#include "decl/xml_generation.h"
#include "core/utilities.h"
#include "decl/filing_files.h"

#include "decl/stored_form.h"
#include "decl/xml_generator.h"
#include "platform/data/field.h"
#include "platform/os/paths.h"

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

}  // namespace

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
    // The new documents exist before the old ones go, so that an engine can hand the old
    // tree's memory on to the new one (a journal packet follows another).
    std::vector<std::unique_ptr<TXmlWriterDocument>> docs;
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
        root.In[docs.size()] = node;
        docs.push_back(std::move(doc));
    }
    FreeDocuments();
    docs_ = std::move(docs);
    frames_.push_back({nullptr, root});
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
    return folder + prefix + obj_.DECL_File + suffix + FilingXmlSuffix;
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

bool TXmlGenerator::SaveDocumentsTo(const QString &fileName) {
    if (docs_.empty())
        return false;
    try {
        for (const auto &doc : docs_)
            doc->SaveToFile(fileName);
        return true;
    } catch (const std::exception &) {
        AddError(QStringLiteral("Eroare la salvare in \r[") + fileName + QStringLiteral("]\r"));
        return false;
    }
}

void TXmlGenerator::AddError(const QString &text) { errMess_ += text; }

// ---- elements in every document ----

TXmlNodes TXmlGenerator::AddElement(const TXmlNodes &parent, const TXmlName &name) {
    TProcTiming timing(AddChildTiming);
    TXmlNodes element;
    for (std::size_t i = 0; i < docs_.size(); ++i)
        element.In[i] = docs_[i]->AddCleanElement(parent.In[i], name);
    return element;
}

void TXmlGenerator::SetAttribute(const TXmlNodes &element, const TXmlName &name, std::string_view value) {
    TProcTiming timing(AttributeTiming);
    for (std::size_t i = 0; i < docs_.size(); ++i)
        docs_[i]->SetCleanAttribute(element.In[i], name, value);
}

void TXmlGenerator::AddText(const TXmlNodes &element, std::string_view text) {
    TProcTiming timing(TextTiming);
    for (std::size_t i = 0; i < docs_.size(); ++i)
        docs_[i]->AddCleanText(element.In[i], text);
}

void TXmlGenerator::AddComment(const TXmlNodes &parent, const QString &text) {
    const TXmlString utf8(text);
    for (std::size_t i = 0; i < docs_.size(); ++i)
        docs_[i]->AddComment(parent.In[i], utf8);
}

int TXmlGenerator::PushElement(int parent, const TXmlName *name) {
    const TXmlNodes parentNodes = frames_.at(static_cast<std::size_t>(parent)).Nodes;
    frames_.push_back({name, AddElement(parentNodes, *name)});
    return static_cast<int>(frames_.size()) - 1;
}

void TXmlGenerator::PopElement() { frames_.pop_back(); }

// The prefixed element name of a node, cleaned once; none for an empty name.
const TXmlName *TXmlGenerator::MasterName(const QString &name) {
    if (name.isEmpty())
        return nullptr;
    const auto found = masterNames_.find(name);
    if (found != masterNames_.end())
        return &found->second;
    return &masterNames_.emplace(name, XmlName(obj_.PrefixNodMaster + name)).first->second;
}

// ---- the tree ----

void TXmlGenerator::WriteTreeNode(const TDECLRec &node) {
    EnsureDocument();
    if (node.Element != u"?") {
        TTableCall call;
        call.Path = ResolvePath(QString(), obj_.PrefixNumeNod + node.Element, QString());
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
        const QString table = obj_.PrefixNumeNod + child.Element;
        call.RowName = MasterName(child.Nod);
        call.Skip = child.Skip;
        if (child.Nume.toUpper() == child.Element) {
            call.Path = ResolvePath(QString(), table, QString());
            call.Parent = group;
            WriteTable(call);
            continue;
        }
        if (SkipEmptyPhysicalStock(table))
            continue;
        call.Path = ResolvePath(QString(), table, QString());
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
    call.Path = ResolvePath(QString(), obj_.PrefixNumeNod + node.Element, QString());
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
