#include "core/text_modules.h"

#include <array>

TMl *Ml = nullptr;
TMl0 *Ml0 = nullptr;
TMl1 *Ml1 = nullptr;
TMl2 *Ml2 = nullptr;
TMl3 *Ml3 = nullptr;
TMl4 *Ml4 = nullptr;
TMl5 *Ml5 = nullptr;
TMl6 *Ml6 = nullptr;
TMLCtrl32 *MLCtrl32 = nullptr;

TTextModule::TTextModule(const QString &componentName, QObject *owner) : QObject(owner) {
    setObjectName(componentName);
}

TmlText *TTextModule::TextByName(const QString &name) const {
    return byName_.value(name.toLower(), nullptr);
}

TmlText *TTextModule::AddText(QLatin1StringView name, QStringView text) {
    const QString key = QString(name);
    Q_ASSERT_X(!byName_.contains(key.toLower()), "TTextModule::AddText", "duplicate text name");
    auto *item = new TmlText(key, this);
    item->SetText(text.toString());
    texts_.append(item);
    byName_.insert(key.toLower(), item);
    return item;
}

#define QRX_TEXT(name, text) name = AddText(QLatin1StringView(#name), QStringView(text));

// A module clears its program-wide pointer when freed, whoever frees it.
#define QRX_CLEAR_POINTER_ON_FREE(Class, Pointer) \
    Class::~Class() {                             \
        if (Pointer == this)                      \
            Pointer = nullptr;                    \
    }

TMl::TMl(QObject *owner) : TTextModule(QStringLiteral("Ml"), owner) {
#include "core/texts/ml.inc"
}
QRX_CLEAR_POINTER_ON_FREE(TMl, Ml)

TMl0::TMl0(QObject *owner) : TTextModule(QStringLiteral("Ml0"), owner) {
#include "core/texts/ml0.inc"
}
QRX_CLEAR_POINTER_ON_FREE(TMl0, Ml0)

TMl1::TMl1(QObject *owner) : TTextModule(QStringLiteral("Ml1"), owner) {
#include "core/texts/ml1.inc"
}
QRX_CLEAR_POINTER_ON_FREE(TMl1, Ml1)

TMl2::TMl2(QObject *owner) : TTextModule(QStringLiteral("Ml2"), owner) {
#include "core/texts/ml2.inc"
}
QRX_CLEAR_POINTER_ON_FREE(TMl2, Ml2)

TMl3::TMl3(QObject *owner) : TTextModule(QStringLiteral("Ml3"), owner) {
#include "core/texts/ml3.inc"
}
QRX_CLEAR_POINTER_ON_FREE(TMl3, Ml3)

TMl4::TMl4(QObject *owner) : TTextModule(QStringLiteral("Ml4"), owner) {
#include "core/texts/ml4.inc"
}
QRX_CLEAR_POINTER_ON_FREE(TMl4, Ml4)

TMl5::TMl5(QObject *owner) : TTextModule(QStringLiteral("Ml5"), owner) {
#include "core/texts/ml5.inc"
}
QRX_CLEAR_POINTER_ON_FREE(TMl5, Ml5)

TMl6::TMl6(QObject *owner) : TTextModule(QStringLiteral("Ml6"), owner) {
#include "core/texts/ml6.inc"
}
QRX_CLEAR_POINTER_ON_FREE(TMl6, Ml6)

TMLCtrl32::TMLCtrl32(QObject *owner) : TTextModule(QStringLiteral("MLCtrl32"), owner) {
#include "core/texts/mlctrl32.inc"
}
QRX_CLEAR_POINTER_ON_FREE(TMLCtrl32, MLCtrl32)

#undef QRX_CLEAR_POINTER_ON_FREE
#undef QRX_TEXT

namespace {

template <typename Module>
void MakeIfMissing(Module *&pointer, QObject *owner = nullptr) {
    if (!pointer)
        pointer = new Module(owner);
}

template <typename Module>
void Free(Module *&pointer) {
    Module *module = pointer;
    pointer = nullptr;
    delete module;
}

struct TButtonCaptionSource {
    int kind;
    TmlText *TMLCtrl32::*text;
};

// Copied in this order.
constexpr std::array<TButtonCaptionSource, 11> kButtonCaptionSources{{
    {13, &TMLCtrl32::mlDa},       // mkYes
    {14, &TMLCtrl32::mlNu},       // mkNo
    {9, &TMLCtrl32::mlOk},        // mkOK
    {10, &TMLCtrl32::mlRenunt},   // mkCancel
    {16, &TMLCtrl32::mlAbandon},  // mkAbort
    {17, &TMLCtrl32::mlRetry},    // mkRetry
    {18, &TMLCtrl32::mlIgnora},   // mkIgnore
    {19, &TMLCtrl32::mlToate},    // mkAll
    {60, &TMLCtrl32::mlToateda},  // mkYesToAll
    {61, &TMLCtrl32::mlToatenu},  // mkNoToAll
    {11, &TMLCtrl32::mlSfaturi},  // mkHelp
}};

// Warning, error, information, confirmation; the custom type has no caption.
constexpr std::array<TmlText *TMLCtrl32::*, 4> kMessageTypeSources{
    &TMLCtrl32::mlAtentie1, &TMLCtrl32::mlEroare1, &TMLCtrl32::mlInformatie1,
    &TMLCtrl32::mlConfirma1};

struct TCtrl32Captions {
    std::array<QString, kButtonCaptionSources.size()> buttons;
    std::array<QString, kMessageTypeSources.size() + 1> messageTypes;
};

void CopyCaptions(const TMLCtrl32 &module, TCtrl32Captions &captions) {
    for (std::size_t i = 0; i < kButtonCaptionSources.size(); ++i)
        captions.buttons[i] = (module.*kButtonCaptionSources[i].text)->Text();
    for (std::size_t i = 0; i < kMessageTypeSources.size(); ++i)
        captions.messageTypes[i] = (module.*kMessageTypeSources[i])->Text();
    captions.messageTypes.back().clear();
}

TCtrl32Captions &Captions() {
    static TCtrl32Captions captions = [] {
        const TMLCtrl32 builtIn;
        TCtrl32Captions initial;
        CopyCaptions(builtIn, initial);
        return initial;
    }();
    return captions;
}

}  // namespace

QString CannotCreateFolderText(const QString &folder) {
    return FormatPlaceholders(TextOf(MLCtrl32, &TMLCtrl32::mlNuPotCreaDirectorulS), {DoubledBackslashes(folder)});
}

void CreateFrameworkTextModules() {
    MakeIfMissing(Ml1);
    MakeIfMissing(Ml4);
    MakeIfMissing(Ml6);
    MakeIfMissing(Ml3);
    MakeIfMissing(Ml2);
    MakeIfMissing(Ml5);
    MakeIfMissing(MLCtrl32);
    RefreshCtrl32Captions();
}

void FreeFrameworkTextModules() {
    Free(MLCtrl32);
    Free(Ml5);
    Free(Ml2);
    Free(Ml3);
    Free(Ml6);
    Free(Ml4);
    Free(Ml1);
}

void CreateMainTextModules(QObject *owner) {
    MakeIfMissing(Ml, owner);
    MakeIfMissing(Ml0, owner);
}

std::optional<QString> ButtonKindCaption(int kind) {
    for (std::size_t i = 0; i < kButtonCaptionSources.size(); ++i) {
        if (kButtonCaptionSources[i].kind == kind)
            return Captions().buttons[i];
    }
    return std::nullopt;
}

QString MessageTypeCaption(int type) {
    const auto &captions = Captions().messageTypes;
    if (type < 0 || std::size_t(type) >= captions.size())
        return {};
    return captions[std::size_t(type)];
}

void RefreshCtrl32Captions() {
    if (!MLCtrl32)
        return;
    CopyCaptions(*MLCtrl32, Captions());
}
