#include "search/mini_filter.h"

#include "controls/forms/title_bar.h"
#include "search/dialog_caption.h"
#include "grids/db_grid.h"
#include "grids/db_grid_mouse.h"
#include "grids/filter_terms.h"
#include "grids/grid_layout.h"
#include "grids/string_grid.h"
#include "search/search_base_form.h"
#include "search/sel_col.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

TEditMiniFilterForm *&OpenEditor() {
    static TEditMiniFilterForm *editor = nullptr;
    return editor;
}

}  // namespace

QStringList MiniFilterOperators(int DataType) {
    switch (DataType) {
    case 0:
        return {QStringLiteral("..contine textul"), QStringLiteral("..incepe cu textul        "),
                QStringLiteral("..nu contine textul       ")};
    case 1:
        return {QStringLiteral("..egal cu                 "), QStringLiteral("..diferit de              "),
                QStringLiteral("..mai mare sau egal cu    "), QStringLiteral("..mai mic sau egal cu     "),
                QStringLiteral("..in intervalul           ")};
    case 2:
        return {QStringLiteral("..egala cu                "), QStringLiteral("..diferita de             "),
                QStringLiteral("..incepand cu             "), QStringLiteral("..terminand cu            "),
                QStringLiteral("..in intervalul           ")};
    case 3:
        return {QStringLiteral("..cu valoarea DA   "), QStringLiteral("..cu valoarea NU")};
    default:
        return {};
    }
}

QString BuildMiniFilter(int DataType, int Position, const QString &V, const QString &E, TMiniFilterNull Null) {
    const QString R = FilterRangeSeparator();
    QString N = Null == mfnNull ? QStringLiteral("?") : Null == mfnNotNull ? QStringLiteral("!?") : QString();
    if (DataType <= 2 && V.isEmpty())
        return N;
    QString result;
    switch (DataType) {
    case 0: {
        const QString forms[] = {V, V + R, u'!' + V};
        if (Position >= 0 && Position < 3)
            result = forms[Position];
        break;
    }
    case 1: {
        const QString forms[] = {u'=' + V, QStringLiteral("!=") + V, V + R, R + V, V + R + E};
        if (Position >= 0 && Position < 5)
            result = forms[Position];
        break;
    }
    case 2: {
        const QString forms[] = {V, u'!' + V, V + R, R + V, V + R + E};
        if (Position >= 0 && Position < 5)
            result = forms[Position];
        break;
    }
    case 3:
        result = Position == 0 ? QStringLiteral("d") : Position == 1 ? QStringLiteral("n") : QString();
        break;
    default:
        break;
    }
    if (!N.isEmpty() && !result.isEmpty())
        N += u';';
    if (Null == mfnNull)
        result = N + result;
    return result;
}

void TEditMiniFilterForm::Loaded() {
    TQuorTitleForm::Loaded();
    MakeCaptionReadable(TitleBar(), Color());
}

TEditMiniFilterForm::TEditMiniFilterForm(QWidget *owner) : TQuorTitleForm(owner) {
    setObjectName(QStringLiteral("EditMiniFilterForm"));
    setWindowTitle(QStringLiteral("Caut inregistrari care au :"));
    SetCaption(QStringLiteral("Caut inregistrari care au :"));
    SetBorderStyle(bsDialog);
    SetVisibleLabelInfo(false);
    const int titleHeight = TitleBar() ? TitleBar()->height() : 0;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, titleHeight + 4, 4, 4);
    layout->setSpacing(4);
    PDisplayName = new QLabel(this);
    PDisplayName->setObjectName(QStringLiteral("PDisplayName"));
    PDisplayName->setFrameShape(QFrame::Panel);
    PDisplayName->setFrameShadow(QFrame::Sunken);
    PDisplayName->setMinimumHeight(22);
    QFont bold = PDisplayName->font();
    bold.setBold(true);
    PDisplayName->setFont(bold);
    layout->addWidget(PDisplayName);

    auto *middle = new QHBoxLayout;
    Pozitie = new QListWidget(this);
    Pozitie->setObjectName(QStringLiteral("Pozitie"));
    Pozitie->setFixedWidth(190);
    Pozitie->setMinimumHeight(96);
    Pozitie->installEventFilter(this);
    middle->addWidget(Pozitie);
    auto *edits = new QGridLayout;
    EEgal = MakeEdit(this, QStringLiteral("EEgal"), 1);
    EDiferit = MakeEdit(this, QStringLiteral("EDiferit"), 1);
    EMaiMare = MakeEdit(this, QStringLiteral("EMaiMare"), 1);
    EMaiMic = MakeEdit(this, QStringLiteral("EMaiMic"), 1);
    EStart = MakeEdit(this, QStringLiteral("EStart"), 0);
    EEnd = MakeEdit(this, QStringLiteral("EEnd"), 2);
    edits->addWidget(EEgal, 0, 0, 1, 2);
    edits->addWidget(EDiferit, 1, 0, 1, 2);
    edits->addWidget(EMaiMare, 2, 0, 1, 2);
    edits->addWidget(EMaiMic, 3, 0, 1, 2);
    edits->addWidget(EStart, 4, 0);
    edits->addWidget(EEnd, 4, 1);
    edits->setColumnMinimumWidth(0, 90);
    edits->setColumnMinimumWidth(1, 90);
    middle->addLayout(edits);
    layout->addLayout(middle);

    auto *bottom = new QHBoxLayout;
    auto *only = new QLabel(QStringLiteral("..doar inregistrarile"), this);
    bottom->addWidget(only);
    auto *group = new QGroupBox(this);
    group->setObjectName(QStringLiteral("rgFiltruNull"));
    auto *radios = new QHBoxLayout(group);
    radios->setContentsMargins(4, 2, 4, 2);
    RNull = new QRadioButton(QStringLiteral("null"), group);
    RNotNull = new QRadioButton(QStringLiteral("not null"), group);
    RNotNull->setChecked(true);
    radios->addWidget(RNull);
    radios->addWidget(RNotNull);
    bottom->addWidget(group);
    layout->addLayout(bottom);

    QLineEdit *rows[5][2] = {{EEgal, nullptr}, {EDiferit, nullptr}, {EMaiMare, nullptr}, {EMaiMic, nullptr}, {EStart, EEnd}};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 2; ++c)
            ELine[r][c] = rows[r][c];
    connect(Pozitie, &QListWidget::currentRowChanged, this, [this] { PozitieChanged(); });
    resize(430, 190 + titleHeight);
}

QLineEdit *TEditMiniFilterForm::MakeEdit(QWidget *parent, const QString &name, int tag) {
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setProperty("Tag", tag);
    edit->installEventFilter(this);
    edit->hide();
    return edit;
}

void TEditMiniFilterForm::PrepareShow() {
    if (prepared_)
        return;
    prepared_ = true;
    Pozitie->clear();
    Pozitie->addItems(MiniFilterOperators(DataType));
    if (Pozitie->count() > 0)
        Pozitie->setCurrentRow(0);
    PozitieChanged();
    if (DataType == 3 || Pozitie->count() == 0)
        Pozitie->setFocus();
    else
        ELine[0][0]->setFocus();
}

void TEditMiniFilterForm::PozitieChanged() {
    for (auto &row : ELine)
        for (QLineEdit *edit : row)
            if (edit)
                edit->hide();
    const int position = Pozitie->currentRow();
    if (DataType == 3 || position < 0 || position > 4)
        return;
    ELine[position][0]->show();
    if (position == 4)
        EEnd->show();
}

void TEditMiniFilterForm::BuildResult() {
    Rezultat.clear();
    const int position = Pozitie->currentRow();
    const QString V = position >= 0 && position < 5 && ELine[position][0] ? ELine[position][0]->text() : QString();
    const TMiniFilterNull null = RNull->isChecked() ? mfnNull : RNotNull->isChecked() ? mfnNotNull : mfnNone;
    Rezultat = BuildMiniFilter(DataType, position, V, EEnd->text(), null);
}

void TEditMiniFilterForm::showEvent(QShowEvent *event) {
    TQuorTitleForm::showEvent(event);
    PrepareShow();
}

void TEditMiniFilterForm::hideEvent(QHideEvent *event) {
    if (ModalResult() == mrOk)
        BuildResult();
    else
        Rezultat.clear();
    TQuorTitleForm::hideEvent(event);
}

bool TEditMiniFilterForm::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return TQuorTitleForm::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == Pozitie) {
        if (!enter)
            return false;
        if (DataType == 3)
            SetModalResult(mrOk);
        else if (const int position = Pozitie->currentRow(); position >= 0 && position < 5)
            ELine[position][0]->setFocus();
        return true;
    }
    auto *edit = qobject_cast<QLineEdit *>(watched);
    if (!edit)
        return false;
    const int tag = edit->property("Tag").toInt();
    if (key->key() == Qt::Key_Escape) {
        SetModalResult(mrCancel);
        return true;
    }
    if (enter) {
        if (tag == 0)
            EEnd->setFocus();
        else
            SetModalResult(mrOk);
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Left:
        if (tag == 1) {
            Pozitie->setFocus();
            return true;
        }
        if (tag == 2) {
            EStart->setFocus();
            return true;
        }
        return false;
    case Qt::Key_Right:
        if (tag == 0) {
            EEnd->setFocus();
            return true;
        }
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // The list moves and its new row's edit takes the focus.
        const int row = Pozitie->currentRow() + (key->key() == Qt::Key_Up ? -1 : 1);
        if (row >= 0 && row < Pozitie->count())
            Pozitie->setCurrentRow(row);
        if (const int position = Pozitie->currentRow(); DataType != 3 && position >= 0 && position < 5)
            ELine[position][0]->setFocus();
        return true;
    }
    default:
        break;
    }
    const QString typed = key->text();
    if (typed.size() == 1 && typed[0].isPrint()) {
        QChar c = typed[0];
        FilterKeyAllowed(DataType, c);
        if (c.isNull())
            return true;
        if (c != typed[0]) {
            edit->insert(QString(c));
            return true;
        }
    }
    return false;
}

TEditMiniFilterForm *OpenMiniFilter() { return OpenEditor(); }

QString EditMiniFilter(TQuorStringGrid *FilterGrid, const QString &Caption, int DataType) {
    TEditMiniFilterForm editor;
    OpenEditor() = &editor;
    struct TForget {
        ~TForget() { OpenEditor() = nullptr; }
    } forget;
    if (FilterGrid) {
        const TRect cell = FilterGrid->CellRect(FilterGrid->Col(), FilterGrid->Row());
        editor.move(FilterGrid->mapToGlobal(QPoint(cell.Left, cell.Top + FilterGrid->RowHeights(FilterGrid->Row()))));
    }
    editor.DataType = DataType;
    editor.PDisplayName->setText(QStringLiteral("  ") + Caption);
    if (editor.ShowModal() != mrOk)
        return {};
    return editor.Rezultat;
}

void InstallSearchConfigHooks() {
    SetEditMiniFilterHook(&EditMiniFilter);
    TQuorGridLayout::ShowSelCol() = &ShowSelCol;
    TQuorGridLayout::SaveSearchFormConfig() = [](TQuorDBCustomGrid *grid) {
        for (QObject *owner = grid; owner; owner = owner->parent())
            if (auto *form = dynamic_cast<TQuorDBSearchBaseForm *>(owner)) {
                form->SaveConfig();
                return;
            }
    };
}
