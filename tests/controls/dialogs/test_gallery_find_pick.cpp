// Renders the find-text dialog and the pick list as the user sees them to PNG files under the
// build folder's "gallery" folder: the dialog with a text typed and with its end mark, the
// list plain, with colours, glyphs and a deleted item, and during type-ahead with an exact and
// a partial match. Each window is grabbed while it runs, then closed.

#include "controls/buttons/buttons.h"
#include "controls/dialogs/find_text.h"
#include "controls/dialogs/pick_list.h"
#include "controls/edits/active_edits.h"
#include "controls/forms/panel.h"
#include "controls/modal_answer.h"
#include "controls/themes/image_source.h"
#include "core/text_modules.h"
#include "platform/data/memtable.h"
#include "platform/widgets/program_switches.h"

#include <QDir>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

#include "support/gallery.h"

namespace {


// Gives the find dialog a grid of three rows, "rand 0" to "rand 2", and keeps the current row it
// reads and moves.
class TStringRows : public QWidget, public IFindTextStringGrid {
public:
    QWidget *FindTextWidget() override { return this; }
    int FindTextRowCount() override { return 3; }
    QString FindTextRowText(int row) override { return QStringLiteral("rand %1").arg(row); }
    // Starts at row 0 and holds whatever row the dialog last set.
    int FindTextCurrentRow() override { return row; }
    void SetFindTextCurrentRow(int value) override { row = value; }
    int row = 0;
};

class FindPickGallery : public ::testing::Test {
protected:
    void SetUp() override {
        CreateFrameworkTextModules();
        ProgramSwitches().Reset();
        // Releasing the shared dialog before and after each test means every test builds a new
        // one.
        TFrmFindText::ReleaseInstance();
        // The list opens from the anchor, a 240×24 box placed at (20, 20) in a shown 400×200
        // holder.
        holder.resize(400, 200);
        anchor.setParent(&holder);
        anchor.setGeometry(20, 20, 240, 24);
        holder.show();
    }
    void TearDown() override { TFrmFindText::ReleaseInstance(); }

    // The list as shown after `act`, then closed.
    QImage ListShot(TQuorListDlg &list, std::function<void(TQuorListDialogFrm *)> act = {}) {
        QImage image;
        // act runs before the grab, so the picture shows its effect; Escape on the grid then
        // closes the list.
        WhenShown<TQuorListDialogFrm>([&image, act](TQuorListDialogFrm *form) {
            if (act)
                act(form);
            image = form->grab().toImage();
            QTest::keyClick(form->Grid, Qt::Key_Escape);
        });
        // Execute blocks until the Escape above closes the list.
        list.Execute(&anchor);
        return image;
    }

    QWidget holder;
    QWidget anchor;
};

TEST_F(FindPickGallery, FindTextDialog) {
    TStringRows rows;
    QImage typed, ended;
    WhenShown<TFrmFindText>([&](TFrmFindText *dialog) {
        QTest::keyClicks(dialog->Combo->lineEdit(), QStringLiteral("factura 12"));
        typed = dialog->grab().toImage();
        // None of the three rows contains "factura 12", so Return runs the search to the end, and
        // the end mark PEOF must then be visible.
        QTest::keyClick(dialog->Combo->lineEdit(), Qt::Key_Return);
        ended = dialog->grab().toImage();
        EXPECT_TRUE(dialog->PEOF->isVisible());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    TFrmFindText::ExecuteString(nullptr, &rows);
    Save(Row({typed, ended}), QStringLiteral("find_text.png"));
}

TEST_F(FindPickGallery, PickLists) {
    TQuorListDlg plain;
    plain.SetCaption(QStringLiteral("Alege gestiunea"));
    for (const char *text : {"Depozit central", "Magazin Cluj", "Magazin Iasi", "Service auto", "Sucursala Brasov",
                             "Punct de lucru Arad", "Magazin Timisoara"})
        plain.Add(QString::fromUtf8(text));
    plain.SetSelectedIndex(2);
    const QImage plainShot = ListShot(plain, [](TQuorListDialogFrm *form) {
        EXPECT_EQ(form->Grid->RowCount(), 7);
        EXPECT_EQ(form->Grid->Row(), 2) << "opens on the selected item";
        ExpectLaidOut(form, {form->PTit, form->Grid});
        // Both rectangles are mapped into the form's coordinates before comparing.
        EXPECT_TRUE(RectIn(form, form->PTit).contains(RectIn(form, form->BIesire))) << "the exit button is in the title";
    });

    TQuorListDlg colored;
    // Unsorted, the items keep the order added, so three Downs from the first row reach row 3,
    // "Anulata".
    colored.SetSorted(false);
    colored.SetUseColors(true);
    colored.SetUseGlife(true);
    colored.CanDelete = true;
    struct Entry {
        const char *text;
        TColor back;
        TColor font;
        int style;
        TQuorGlifeKind glyph;
    } entries[] = {
        {"Factura emisa", 0xD8F0D8, clBlack, 0, glPermis},
        {"Factura respinsa", 0xC8C8F8, 0x000080, fsBold, glInterzis},
        {"In prelucrare", 0xC0F0F8, clBlack, fsItalic, glBlocat},
        {"Anulata", clWhite, clGray, 0, glAnulat},
        {"Descarcata", 0xF0E0C8, clBlack, 0, glCheck},
    };
    for (const Entry &entry : entries) {
        auto *item = new TQuorListDlgItem(QString::fromUtf8(entry.text));
        item->BkColor = entry.back;
        item->FntColor = entry.font;
        item->FntStyle = entry.style;
        item->GlifeKind = entry.glyph;
        colored.Add(item);
    }
    const QImage colouredShot = ListShot(colored, [&colored](TQuorListDialogFrm *form) {
        QTest::keyClick(form->Grid, Qt::Key_Down);
        QTest::keyClick(form->Grid, Qt::Key_Down);
        QTest::keyClick(form->Grid, Qt::Key_Down);
        // Delete marks the item Deleted but leaves it listed, so the row count stays 5; Up then
        // moves to row 2.
        QTest::keyClick(form->Grid, Qt::Key_Delete);
        QTest::keyClick(form->Grid, Qt::Key_Up);
        EXPECT_EQ(form->Grid->RowCount(), 5);
        EXPECT_TRUE(colored.Items(3)->Deleted) << "Anulata, in the order added";
        EXPECT_EQ(form->Grid->Row(), 2);
    });

    TQuorListDlg typeAhead;
    for (const char *text : {"Alba", "Arad", "Mare", "Maramures", "mic", "Mures"})
        typeAhead.Add(QString::fromUtf8(text));
    // Sorted with case: Alba, Arad, Mare, Maramures, Mures, mic.
    const QImage exact = ListShot(typeAhead, [](TQuorListDialogFrm *form) {
        QTest::keyClicks(form->Grid, "mara");
        EXPECT_EQ(form->Grid->FindTextRowText(form->Grid->Row()), "Maramures");
        EXPECT_TRUE(form->ExactMatch);
    });
    // The same list is run again, each ListShot calling Execute anew.
    const QImage partial = ListShot(typeAhead, [](TQuorListDialogFrm *form) {
        QTest::keyClicks(form->Grid, "mb");
        EXPECT_FALSE(form->ExactMatch);
    });
    Save(Row({plainShot, colouredShot, exact, partial}), QStringLiteral("pick_lists.png"));
}

}  // namespace
