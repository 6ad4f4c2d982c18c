/*
 * Binds each picture kind used by buttons, glyphs, dialogs, backgrounds and animations to a slot
 * in the image source's stores, looking the slot up by name once when Load runs. The tables hold
 * slot pointers rather than images, so a picture later replaced inside its slot is seen by the
 * next Get call without reloading. Button graphics and some backgrounds come from the graphic
 * source's store; the rest come from the image source's own store.
 */
#include "controls/themes/image_source.h"

// Each provider fills its table by name: an entry refers to the picture whose name equals the
// entry's name without regard to case; several kinds may share one picture.

namespace {

// An empty name means the kind has no picture, so null is stored without asking the store. Calling
// GrafSource creates the graphic source on first use.
TPictureSlot *GraphicOf(TQuorImageSource *source, const QString &name) {
    return name.isEmpty() ? nullptr : source->GrafSource()->Pictures().Slot(name);
}

TPictureSlot *PictureOf(TQuorImageSource *source, const QString &name) {
    return name.isEmpty() ? nullptr : source->Pictures().Slot(name);
}

const QImage *Drawn(TPictureSlot *slot) {
    return slot ? &slot->Get() : nullptr;
}

}  // namespace

void TQuorBtnGrafProvider::Load() {
    for (int kind = 0; kind < ButtonKindCount; ++kind)
        BtnImageListNew[std::size_t(kind)] = GraphicOf(Parent, KindGraphicName(kind));
    // The clock kind takes its graphic under a name of its own, replacing whatever the loop found
    // for it.
    BtnImageListNew[mkClock] = GraphicOf(Parent, QStringLiteral("Ceas"));
}

// Kinds out of range, or kinds without a graphic, fall back to the mkBrasko picture; if that slot
// is null too, the result is null.
const QImage *TQuorBtnGrafProvider::BtnGetGraphic(int kind) const {
    if (kind >= 0 && kind < ButtonKindCount && BtnImageListNew[std::size_t(kind)])
        return Drawn(BtnImageListNew[std::size_t(kind)]);
    return Drawn(BtnImageListNew[mkBrasko]);
}

void TQuorBtnImageProvider::Load() {
    for (int kind = 0; kind < ButtonKindCount; ++kind) {
        const QString name = KindBitmapName(kind);
        BtnImageList[std::size_t(kind)] = PictureOf(Parent, name);
    }
}

const QImage *TQuorBtnImageProvider::BtnGetImage(int kind) const {
    if (kind >= 0 && kind < ButtonKindCount && BtnImageList[std::size_t(kind)])
        return Drawn(BtnImageList[std::size_t(kind)]);
    return Drawn(BtnImageList[mkBrasko]);
}

void TQuorGlifeImageProvider::Load() {
    for (int kind = 0; kind < GlifeKindCount; ++kind)
        GlifeImageList[std::size_t(kind)] = PictureOf(Parent, GlifePictureName(TQuorGlifeKind(kind)));
}

const QImage *TQuorGlifeImageProvider::GlifeGetImage(TQuorGlifeKind kind) const {
    return kind >= 0 && kind < GlifeKindCount ? Drawn(GlifeImageList[std::size_t(kind)]) : nullptr;
}

void TQuorDlgImageProvider::Load() {
    for (int type = 0; type < DlgImageCount; ++type)
        DlgImageList[std::size_t(type)] = PictureOf(Parent, DlgPictureName(type));
}

const QImage *TQuorDlgImageProvider::DlgGetImage(int messageType) const {
    return messageType >= 0 && messageType < DlgImageCount ? Drawn(DlgImageList[std::size_t(messageType)]) : nullptr;
}

void TQuorFacesImageProvider::Load() {
    for (int kind = 0; kind < FacesKindCount; ++kind)
        FacesImageList[std::size_t(kind)] = PictureOf(Parent, FacePictureName(TQuorFacesKindType(kind)));
    // Both tab kinds share one slot, so a change to that picture shows on both; these four entries
    // override what the loop found in the main store.
    TPictureSlot *tabFace = GraphicOf(Parent, QStringLiteral("MenuTabCtrlFace120"));
    FacesImageList[faceMenuTabCtrl] = tabFace;
    FacesImageList[faceTabCtrl] = tabFace;
    FacesImageList[faceMenuTabCtrlL] = GraphicOf(Parent, QStringLiteral("MenuTabCtrlFace120L"));
    FacesImageList[faceButton] = GraphicOf(Parent, QStringLiteral("ButtonFace"));
}

const QImage *TQuorFacesImageProvider::FacesGetImage(TQuorFacesKindType kind) const {
    return kind >= 0 && kind < FacesKindCount ? Drawn(FacesImageList[std::size_t(kind)]) : nullptr;
}

void TQuorAnimatedImageProvider::Load() {
    for (int kind = 0; kind < AnimatedKindCount; ++kind)
        AnimatedImageList[std::size_t(kind)] = Parent->Pictures().ListSlot(AnimatedPictureName(TQuorAnimatedKindType(kind)));
}

const TImageList *TQuorAnimatedImageProvider::AnimatedGetImage(TQuorAnimatedKindType kind) const {
    // Animation strips are image lists kept apart from single pictures, so a missing list or a
    // kind out of range yields null.
    if (kind < 0 || kind >= AnimatedKindCount || !AnimatedImageList[std::size_t(kind)])
        return nullptr;
    return &AnimatedImageList[std::size_t(kind)]->Get();
}
