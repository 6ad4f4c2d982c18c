// Designer markers, short message boxes, the hourglass and properties by name.

#include "controls/forms/control_helpers.h"
#include "controls/dialogs/message_dlg.h"
#include "core/message_call.h"
#include "platform/widgets/program_switches.h"
#include "platform/data/database_error.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Widget named "BSave" at (40, 30), 7 wide and 20 high; the marker tests work out their expected
// names and positions from these numbers.
class TMarked : public QWidget {
public:
    explicit TMarked(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("BSave"));
        setGeometry(40, 30, 7, 20);
    }
};

// Published properties for the property tests: Connection holds an object pointer, Count starts at
// 7, and Active always reads true because its setter ignores the value.
class TWithConnection : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject *Connection READ Connection WRITE SetConnection)
    Q_PROPERTY(int Count READ Count WRITE SetCount)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
public:
    QObject *Connection() const { return connection_; }
    void SetConnection(QObject *c) { connection_ = c; }
    int Count() const { return count_; }
    void SetCount(int c) { count_ = c; }
    bool Active() const { return true; }
    void SetActive(bool) {}

private:
    QObject *connection_ = nullptr;
    int count_ = 7;
};

// A panel: a frame with its own colour.
class TColouredPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(int Color READ Color WRITE SetColor)
public:
    using QFrame::QFrame;
    int Color() const { return color_; }
    void SetColor(int c) { color_ = c; }

private:
    // Starts at 0, so a panel that has not taken a colour from its parent reads 0.
    int color_ = 0;
};

}  // namespace

TEST(SelectionMarkers, SquaresGoAroundTheControlAndAreMadeOnce) {
    // The right column sits at 43 = L + 7 and the bottom row at 46 = T + 20, with the middle row
    // at 36 = T + 10. The order is the top row left to right, then the middle row's left and
    // right, then the bottom row.
    const auto at = SelectionMarkerPositions(QRect(40, 30, 7, 20));
    // L = 36, T = 26; a width of 7 puts the middle squares at L + 3.
    const std::array<QPoint, 8> expected{QPoint(36, 26), QPoint(39, 26), QPoint(43, 26), QPoint(36, 36),
                                         QPoint(43, 36), QPoint(36, 46), QPoint(39, 46), QPoint(43, 46)};
    EXPECT_EQ(at, expected);

    QWidget form;
    TMarked control(&form);
    TSelectionMarkers markers;
    TInvisibleMarker invisible;
    // Each square is named after the control plus "PSelector" and its index, sits on the control's
    // parent, and is 8 by 8, disabled and red.
    ShowSelectionMarkers(&control, markers, invisible);
    // Copies the eight pointers, so the test can show that the second call reuses these panels
    // instead of making new ones.
    const TSelectionMarkers first = markers;
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(markers[i]);
        EXPECT_EQ(markers[i]->objectName(), QStringLiteral("BSavePSelector%1").arg(i));
        EXPECT_EQ(markers[i]->parentWidget(), &form);
        EXPECT_EQ(markers[i]->pos(), expected[i]);
        EXPECT_EQ(markers[i]->size(), QSize(8, 8));
        EXPECT_FALSE(markers[i]->isEnabled());
        EXPECT_TRUE(IsMarkerPanel(markers[i]));
        EXPECT_EQ(markers[i]->Color(), QColor(Qt::red));
    }
    control.move(100, 100);
    // After the move the same panels are only placed again: the first square goes to 100 - 4 = 96
    // on both axes.
    ShowSelectionMarkers(&control, markers, invisible);
    EXPECT_EQ(markers, first);  // the same eight panels, moved
    EXPECT_EQ(markers[0]->pos(), QPoint(96, 96));

    // The copied pointers also read null afterwards, so the panels were destroyed and not just
    // dropped from the array.
    HideSelectionMarkers(markers);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(markers[i]);
        EXPECT_FALSE(first[i]);  // freed
    }
}

TEST(SelectionMarkers, InvisibleMarkerFollowsTheControl) {
    QWidget form;
    TMarked control(&form);
    TInvisibleMarker marker;
    // The marker sits 2 pixels up and to the left of the control (40 - 2 = 38, 30 - 2 = 28), is 18
    // by 18, shows "!" and carries MarkerTag.
    ShowInvisibleMarker(&control, marker);
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->objectName(), QStringLiteral("BSavePInvisible"));
    EXPECT_EQ(marker->geometry(), QRect(38, 28, 18, 18));
    EXPECT_EQ(marker->Caption(), QStringLiteral("!"));
    EXPECT_EQ(marker->Color(), QColor(0xFD, 0xE0, 0x6F));
    EXPECT_EQ(marker->Tag(), MarkerTag);

    // Showing the grab squares places the invisible marker again.
    control.move(10, 10);
    TSelectionMarkers squares;
    // The call is also given the invisible marker and moves it with the control: 10 - 2 = 8.
    ShowSelectionMarkers(&control, squares, marker);
    EXPECT_EQ(marker->pos(), QPoint(8, 8));
    HideSelectionMarkers(squares);
    HideInvisibleMarker(marker);
    EXPECT_FALSE(marker);

    // Without a parent nothing is made.
    QWidget orphan;
    // The orphan has no parent to hold markers, so neither call makes the marker or any square.
    ShowInvisibleMarker(&orphan, marker);
    ShowSelectionMarkers(&orphan, squares, marker);
    EXPECT_FALSE(marker);
    EXPECT_FALSE(squares[0]);
}

TEST(SelectionMarkers, DesignerMarksFollowAMovedControlAndGoWithIt) {
    QWidget form;
    QPointer<TMarkerPanel> square;
    {
        TMarked control(&form);
        TDesignerMarks marks;
        // Selecting the control and marking it invisible creates the eight squares and the
        // invisible marker on the form.
        marks.SetSelectat(&control, true);
        marks.SetInvisible(&control, true);
        ASSERT_TRUE(marks.FSelPanels[7]);
        control.move(0, 0);
        // ControlMoved places both again: square 7, the bottom right one, goes to (0 + 7 - 4, 0 +
        // 20 - 4) = (3, 16), and the invisible marker goes to (-2, -2).
        marks.ControlMoved(&control);
        EXPECT_EQ(marks.FSelPanels[7]->pos(), QPoint(3, 16));
        EXPECT_EQ(marks.PInvisible->pos(), QPoint(-2, -2));
        // A guarded pointer to one square; once the marks leave scope it reads null, which shows
        // that TDesignerMarks destroys its panels.
        square = marks.FSelPanels[0];
    }
    EXPECT_FALSE(square);
}

TEST(MessageBoxes, AskYesNoAndErrorBoxUseTheMessageDialog) {
    // Each call takes the next scripted result in turn (Yes, No, Ok), and every call is recorded
    // for inspection.
    TScriptedMessageDlg dialog({mrYes, mrNo, mrOk});
    EXPECT_TRUE(AskYesNo(QStringLiteral("Ștergeți înregistrarea?")));
    EXPECT_FALSE(AskYesNo(QStringLiteral("Sigur?")));
    ShowErrorBox(QStringLiteral("Eroare"));
    ASSERT_EQ(dialog.Calls().size(), 3);
    const TMessageDlgCall &ask = dialog.Calls()[0];
    EXPECT_EQ(ask.type, mtConfirmation);
    EXPECT_EQ(ask.buttons, TMsgDlgButtons(mbYes) | mbNo);
    EXPECT_EQ(ask.defaultButton, mbYes);
    EXPECT_TRUE(ask.caption.isEmpty());
    // The third call is the error box. It takes the scripted Ok even though it offers only Cancel.
    const TMessageDlgCall &error = dialog.Calls()[2];
    EXPECT_EQ(error.type, mtError);
    EXPECT_EQ(error.buttons, TMsgDlgButtons(mbCancel));
    EXPECT_EQ(error.defaultButton, mbCancel);
}

TEST(MessageBoxes, MessageAndAbortShowsThePlainBoxThenAbortsSilently) {
    // With the program's message dialog installed, which restricted mode silences: the plain
    // box shows the text as it stands all the same.
    InstallMessageDialog();
    // The same checks run with restricted mode off and on; in both cases the plain box is shown
    // exactly once before EAbort.
    for (const bool restricted : {false, true}) {
        ProgramSwitches().InteractiveMode = true;
        ProgramSwitches().RestrictedMode = restricted;
        TScriptedMessageDlg dialog({mrOk});
        EXPECT_THROW(ShowMessageAndAbort(QStringLiteral("Operație#întreruptă")), EAbort);
        ASSERT_EQ(dialog.Calls().size(), 1) << restricted;
        EXPECT_EQ(dialog.Calls()[0].text, QStringLiteral("Operație#întreruptă"));
        EXPECT_TRUE(dialog.Calls()[0].caption.isEmpty());
        EXPECT_EQ(dialog.Calls()[0].buttons, TMsgDlgButtons(mbOK));
    }
    // Clears the switches and the installed dialog function so that later tests start from
    // defaults.
    ProgramSwitches().Reset();
    SetMessageDlgFunction(nullptr);
}

TEST(Cursor, HourglassAndBackToDefault) {
    // Two hourglass calls are undone by a single DefaultCursor, and a further DefaultCursor with
    // no override cursor left does nothing.
    HourglassCursor();
    HourglassCursor();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    DefaultCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    DefaultCursor();  // nothing to undo
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Properties, TextOfAPublishedProperty) {
    TWithConnection object;
    object.setObjectName(QStringLiteral("DataModul"));
    // Values become text as follows: an int in decimal, a bool as "True", an enum by its key name,
    // and an unknown property as an empty string.
    EXPECT_EQ(GetPropertyText(&object, QStringLiteral("objectName")), QStringLiteral("DataModul"));
    EXPECT_EQ(GetPropertyText(&object, QStringLiteral("Count")), QStringLiteral("7"));
    EXPECT_EQ(GetPropertyText(&object, QStringLiteral("Active")), QStringLiteral("True"));
    QWidget widget;
    widget.setFocusPolicy(Qt::StrongFocus);
    EXPECT_EQ(GetPropertyText(&widget, QStringLiteral("focusPolicy")), QStringLiteral("StrongFocus"));
    EXPECT_EQ(GetPropertyText(&object, QStringLiteral("Missing")), QString());
}

TEST(Properties, ConnectionIsHandedOnlyToComponentsThatTakeIt) {
    QObject connection;
    TWithConnection taker;
    EXPECT_TRUE(SetConnectionProperty(&taker, QStringLiteral("Connection"), &connection));
    EXPECT_EQ(taker.Connection(), &connection);
    // No such property: true, nothing changes.
    QObject plain;
    // An object without the property counts as success, and no dynamic property is added to it.
    EXPECT_TRUE(SetConnectionProperty(&plain, QStringLiteral("Connection"), &connection));
    EXPECT_FALSE(plain.property("Connection").isValid());
    // A property that refuses the value answers false.
    EXPECT_FALSE(SetConnectionProperty(&taker, QStringLiteral("Count"), &connection));
    EXPECT_EQ(taker.Count(), 7);
}

TEST(ControlColours, PanelsLendTheirColourAndPanelsTakeTheirParents) {
    QWidget form;
    SetControlColor(&form, 0x00112233);
    EXPECT_EQ(ControlColor(&form), 0x00112233);
    TColouredPanel outer(&form), inner(&outer);
    // QLabel is also a QFrame, yet it is not counted as a panel, so IsPanel is not a plain QFrame
    // test.
    EXPECT_TRUE(IsPanel(&outer));
    EXPECT_FALSE(IsPanel(&form));
    QLabel label(&outer);
    EXPECT_FALSE(IsPanel(&label));
    QWidget button(&inner);
    // Walking up from the button, each panel takes its parent's colour. Inner copies outer's
    // colour while it is still 0, and only then does outer take the form's 0x00112233.
    SetParentPanelsParentColor(&button);
    EXPECT_EQ(inner.Color(), 0);  // the outer panel's colour, still 0
    EXPECT_EQ(outer.Color(), 0x00112233);
    SetControlFontColor(&label, clRed);
    EXPECT_EQ(ControlFontColor(&label), clRed);
}

#include "test_control_helpers.moc"
