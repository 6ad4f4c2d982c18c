#pragma once
// The search-form tests' surroundings: the run's PostgreSQL server with the stub schemas, a
// connection to company S1, the documents' module and master table, the framework in
// PostgreSQL mode and a configuration folder of the test's own.

#include "core/persistence.h"
#include "core/text_modules.h"
#include "data/connections.h"
#include "data/data_modules.h"
#include "data/data_views.h"
#include "data/server_tables.h"
#include "data/user_rights.h"
#include "editforms/db_controls.h"
#include "editforms/edit_form.h"
#include "controls/themes/themes.h"
#include "core/colors.h"
#include "core/module_kind.h"
#include "platform/widgets/program_switches.h"
#include "support/pg_documents_fixture.h"

#include <QImage>
#include <QRect>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The edit form of one document: "Modific" starts the edit, the number, "Salvez" saves.
class TFrmDoc : public TQuorDBEditForm {
public:
    TFrmDoc() {
        setObjectName(QStringLiteral("FrmDoc"));
        resize(400, 200);
        number = new TQuorDBActiveEdit(this);
        number->setObjectName(QStringLiteral("ENrDoc"));
        number->setGeometry(10, 40, 200, 20);
        number->SetDataSource(MainSource());
        number->SetDataField(QStringLiteral("nrdoc"));
        modify = new QPushButton(QStringLiteral("Modific"), this);
        modify->setGeometry(10, 80, 100, 28);
        connect(modify, &QPushButton::clicked, this,
                [this] { static_cast<TQuorDBTable *>(MainSource()->DataSet())->NetEdit(); });
        save = new QPushButton(QStringLiteral("Salvez"), this);
        save->setGeometry(120, 80, 100, 28);
        connect(save, &QPushButton::clicked, this, [this] {
            static_cast<TQuorDBTable *>(MainSource()->DataSet())->NetPost();
            SetModalResult(mrOk);
        });
    }
    TQuorDBActiveEdit *number;
    QPushButton *modify;
    QPushButton *save;
};

using PgSearchFixture = PgDocumentsFixture;

// The program's design theme with a title font of its own while it lives: red, 14 points, bold.
struct TTitleFontTheme {
    TTitleFontTheme() : theme(*DesignTheme(static_cast<TQuorModuleKind>(ProgramModuleKind))) {
        std::swap(color, theme.VTitleFontColor);
        std::swap(size, theme.VTitleFontSIZE);
        std::swap(bold, theme.VTitleFontBold);
    }
    ~TTitleFontTheme() {
        std::swap(color, theme.VTitleFontColor);
        std::swap(size, theme.VTitleFontSIZE);
        std::swap(bold, theme.VTitleFontBold);
    }
    TDesignObj &theme;
    TColor color = 0x000000FF;
    int size = 14;
    int bold = 1;
};

// The layout folder, while this lives, below a plain file: no one, root included, can write
// there. The folder before is put back after.
class TUnwritableConfigDir {
public:
    TUnwritableConfigDir() : previous_(ConfigDir) {
        QFile blocker(scratch_.filePath(QStringLiteral("blocat")));
        made_ = scratch_.isValid() && blocker.open(QIODevice::WriteOnly);
        blocker.close();
        ConfigDir = blocker.fileName() + u'/';
    }
    ~TUnwritableConfigDir() { ConfigDir = previous_; }
    TUnwritableConfigDir(const TUnwritableConfigDir &) = delete;
    TUnwritableConfigDir &operator=(const TUnwritableConfigDir &) = delete;
    bool Made() const { return made_; }

private:
    QTemporaryDir scratch_;
    QString previous_;
    bool made_ = false;
};

// The pixels of the image inside the rectangle that have the colour (within 3 per channel);
// `bounds` gets their bounding box.
inline int PixelsOf(const QImage &image, const QRect &area, TColor color, QRect *bounds = nullptr) {
    const QColor want = ToQColor(color);
    int count = 0;
    QRect box;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor got = image.pixelColor(x, y);
            if (std::abs(got.red() - want.red()) <= 3 && std::abs(got.green() - want.green()) <= 3 &&
                std::abs(got.blue() - want.blue()) <= 3) {
                ++count;
                box |= QRect(x, y, 1, 1);
            }
        }
    if (bounds)
        *bounds = box;
    return count;
}
