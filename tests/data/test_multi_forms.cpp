// Multi-document editing against the run's server: documents on their own connections and
// modules, each with its coloured button on the search form's strip; selecting one makes its
// connection current and tells the server which document is listed; closing documents
// falls back to the highest slot, then to the search form's list. Offscreen, with a picture.
#include "controls/buttons/older_buttons.h"
#include "controls/forms/control_helpers.h"
#include "controls/forms/panel.h"
#include "data/data_modules.h"
#include "data/queries.h"
#include "editforms/edit_form.h"
#include "editforms/multi_forms.h"
#include "record_road_fixture.h"
#include "support/gallery.h"

#include <QApplication>
#include <QVBoxLayout>

namespace {

std::string S(const QString &s) { return s.toStdString(); }

class TListModule : public TQuorDBModule {
public:
    using TQuorDBModule::TQuorDBModule;
    void SetCurrentModuleVar(TQuorDBModule *module) override { copiedFrom << module; }
    QList<TQuorDBModule *> copiedFrom;
};

// One open document: its connection, module, header query and edit form.
struct TOpenDoc {
    TOpenDoc(std::unique_ptr<TQuorSQLConnection> c, int code, TMultiFormsObj &manager) : connection(std::move(c)) {
        module = std::make_unique<TQuorDBModule>(nullptr, connection.get());
        module->setObjectName(QStringLiteral("DMDoc"));
        header.SetConnection(connection.get());
        header.SetSQL(QStringLiteral("SELECT coddoc, nrdoc FROM s1.doc WHERE coddoc = :COD"));
        header.SetParam(QStringLiteral("COD"), TValue(static_cast<long long>(code)));
        header.Open();
        form = new TQuorDBEditForm();
        form->setObjectName(QStringLiteral("FrmDoc"));
        form->resize(440, 140);
        form->SetCaption(QStringLiteral("Factura ") + header.FieldByName(QStringLiteral("nrdoc"))->AsString());
        form->MainSource()->SetDataSet(&header);
        item = new TMultiFormsItem(&manager);
        item->Connection = connection.get();
        item->Modul = module.get();
        item->EditForm = form;
        form->MultiFormItem = item;
    }
    ~TOpenDoc() { delete form; }
    qint64 ListedId() {
        const TTableData data = connection->Query(QStringLiteral("SELECT recid FROM s1.recid_listare WHERE pid = pg_backend_pid()"));
        return data.rows.empty() ? -1 : data.rows.front()[0].Get<long long>();
    }
    std::unique_ptr<TQuorSQLConnection> connection;
    std::unique_ptr<TQuorDBModule> module;
    TQuorDBSQLTable header;
    TQuorDBEditForm *form;
    TMultiFormsItem *item;
};

class PgMultiFormsTest : public RecordRoadTest {
protected:
    void SetUp() override {
        RecordRoadTest::SetUp();
        main_ = Connect(QStringLiteral("S1"), QStringLiteral("QuorConn_0"));
        CurrentConnection() = main_.get();
        search_ = std::make_unique<QWidget>();
        search_->resize(460, 40);
        auto *layout = new QVBoxLayout(search_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        listModule_ = std::make_unique<TListModule>(nullptr, main_.get());
        manager_ = std::make_unique<TMultiFormsObj>(listModule_.get(), search_.get());
        manager_->PBtn = MakeDocumentButtonStrip(search_.get());
        layout->addWidget(manager_->PBtn);
        oldReload_ = SetSearchFormReloadHook([this](QWidget *form) { reloaded_ << form; });
    }
    void TearDown() override {
        SetSearchFormReloadHook(oldReload_);
        manager_.reset();
        docs_.clear();
        RecordRoadTest::TearDown();
    }
    TOpenDoc &Open(int code) {
        EXPECT_FALSE(manager_->TooManyForms());
        const QString name = QStringLiteral("QuorConn_%1").arg(docs_.size() + 1);
        docs_.push_back(std::make_unique<TOpenDoc>(Connect(QStringLiteral("S1"), name), code, *manager_));
        manager_->NewItem(docs_.back()->item);
        manager_->EngageCurrent(docs_.back()->item);
        return *docs_.back();
    }
    TQuorNiceSpeedButton *SlotButton(int slot) const {
        return manager_->PBtn->findChild<TQuorNiceSpeedButton *>(QStringLiteral("BDoc%1").arg(slot));
    }

    std::unique_ptr<TQuorSQLConnection> main_;
    std::unique_ptr<QWidget> search_;
    std::unique_ptr<TListModule> listModule_;
    std::unique_ptr<TMultiFormsObj> manager_;
    std::vector<std::unique_ptr<TOpenDoc>> docs_;
    QList<QWidget *> reloaded_;
    TSearchFormReloadHook oldReload_;
};

TEST_F(PgMultiFormsTest, PgSelectingADocumentMakesItsConnectionCurrent) {
    EXPECT_EQ(manager_->MainConnection, main_.get());
    TOpenDoc &first = Open(1);
    first.item->SetCaption(QStringLiteral("F-1"));
    TOpenDoc &second = Open(2);
    EXPECT_EQ(manager_->ItemsCount(), 2);
    EXPECT_EQ(second.item->Index, 1);

    // The newest document is current: its colour, its button pressed, its connection current.
    EXPECT_EQ(manager_->CurrentItem, second.item);
    EXPECT_EQ(CurrentConnection(), second.connection.get());
    EXPECT_EQ(second.form->Color(), MultiFormsSlotColor(1));
    EXPECT_EQ(MultiFormsSlotColor(1), 84 | (151 << 8) | (184 << 16));
    EXPECT_EQ(MultiFormsSlotColor(9), MultiFormsSlotColor(1));
    EXPECT_TRUE(SlotButton(1)->Down());
    EXPECT_FALSE(SlotButton(0)->Down());  // the first one was released
    EXPECT_FALSE(first.form->isVisible());
    EXPECT_TRUE(second.item->Panel->isEnabled());
    EXPECT_EQ(second.item->Panel->Color(), MultiFormsSlotColor(1));
    EXPECT_EQ(S(SlotButton(0)->Caption()), "F-1");
    EXPECT_EQ(S(second.form->GetCaption()), "Factura F-2  ***Module: QuorConn_2.DMDoc");
    EXPECT_EQ(second.ListedId(), 2);
    EXPECT_EQ(listModule_->copiedFrom.back(), second.module.get());

    // Back to the first, shown: its caption names the module once, however often selected.
    manager_->ReleaseCurrent();
    EXPECT_EQ(manager_->CurrentItem, nullptr);
    EXPECT_FALSE(SlotButton(1)->Down());
    manager_->SelectItem(first.item, true);
    manager_->SelectItem(first.item, true);
    EXPECT_EQ(CurrentConnection(), first.connection.get());
    EXPECT_TRUE(first.form->isVisible());
    EXPECT_EQ(S(first.form->GetCaption()), "Factura F-1  ***Module: QuorConn_1.DMDoc");
    EXPECT_EQ(first.ListedId(), 1);

    // The picture: the strip with three documents and the selected one's form.
    Open(1);
    manager_->SelectItem(first.item, true);
    search_->show();
    const QImage strip = search_->grab().toImage();
    const QImage form = first.form->grab().toImage();
    Save(Row({strip, form}), QStringLiteral("multi_document_forms.png"));
}

TEST_F(PgMultiFormsTest, PgEightDocumentsAtMostAndClosingFallsBack) {
    for (int k = 0; k < 7; ++k)
        Open(k % 2 + 1);
    EXPECT_FALSE(manager_->TooManyForms());
    EXPECT_TRUE(shown_.empty());
    Open(1);
    EXPECT_TRUE(manager_->TooManyForms());
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(S(shown_[0].text), "Maxim 8 documente!");
    EXPECT_EQ(shown_[0].type, mtWarning);

    // Closing the current (last) document and one in the middle: the highest slot is next.
    TMultiFormsItem *last = docs_[7]->item;
    delete last;
    docs_[7]->item = nullptr;
    EXPECT_EQ(manager_->CurrentItem, nullptr);
    EXPECT_EQ(manager_->Items[7], nullptr);
    EXPECT_EQ(S(SlotButton(7)->Caption()), "...");
    EXPECT_FALSE(SlotButton(7)->Down());
    EXPECT_FALSE(manager_->PBtn->findChild<TPanel *>(QStringLiteral("PDoc7"))->isEnabled());
    delete docs_[6]->item;
    docs_[6]->item = nullptr;
    manager_->SetNextForm();
    EXPECT_EQ(manager_->CurrentItem, docs_[5]->item);
    EXPECT_TRUE(docs_[5]->form->isVisible());
    EXPECT_TRUE(reloaded_.isEmpty());

    // A new document takes the first free slot.
    Open(2);
    EXPECT_EQ(docs_.back()->item->Index, 6);

    // None left: the search form reloads its list.
    for (auto &doc : docs_)
        delete std::exchange(doc->item, nullptr);
    EXPECT_EQ(manager_->ItemsCount(), 0);
    manager_->SetNextForm();
    EXPECT_EQ(manager_->CurrentItem, nullptr);
    EXPECT_EQ(reloaded_, (QList<QWidget *>{search_.get()}));
}

// A document window the user brings forward (not by a click) becomes the current document;
// SkipActivate keeps the slot as it is.
TEST_F(PgMultiFormsTest, PgActivatingADocumentWindowSelectsItsSlot) {
    TOpenDoc &first = Open(1);
    TOpenDoc &second = Open(2);
    ASSERT_EQ(manager_->CurrentItem, second.item);
    first.form->show();
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(first.form, &activate);
    EXPECT_EQ(manager_->CurrentItem, first.item);
    EXPECT_EQ(CurrentConnection(), first.connection.get());
    EXPECT_EQ(first.ListedId(), 1);

    second.form->SkipActivate = true;
    second.form->show();
    QApplication::sendEvent(second.form, &activate);
    EXPECT_EQ(manager_->CurrentItem, first.item);
    EXPECT_EQ(CurrentConnection(), first.connection.get());
}

}  // namespace
