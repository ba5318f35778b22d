/*
 * Serves named pictures at the size asked for, from a catalogue that TAppDataModule registers as
 * it is built. Draw and GetBitmap both go through Rendered, which looks for a finished pixmap
 * first, then chooses a source, decodes it, scales it and keeps the result. GetIcon bypasses that
 * path and gives the source files to QIcon. Const methods fill the caches without a lock, so calls
 * belong on the GUI thread, where QPixmap is used.
 */
#include "UI/AppDataMod.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRect>
#include <algorithm>

TAppDataModule* AppDataModule = nullptr;

namespace {

int LargerSide(QSize Size) {
    return qMax(Size.width(), Size.height());
}

} // namespace

qsizetype BestFitIndex(const QList<QSize>& Sizes, QSize Wanted) {
    const int Need = LargerSide(Wanted);
    // With larger sides 22, 28 and 39, a wish for 25 x 20 needs 25 and gets index 1; one for 50 x
    // 50 runs through to the last.
    for (qsizetype I = 0; I < Sizes.size(); ++I)
        if (LargerSide(Sizes[I]) >= Need)
            return I;
    return Sizes.size() - 1;
}

TImageCollection::TImageCollection(QObject* Parent) : QObject(Parent) {}

void TImageCollection::Add(const QString& Name, QList<TSource> Sources) {
    // BestFitIndex takes the first size that reaches, so the order must ascend; sources with equal
    // larger sides keep the caller's order.
    std::stable_sort(Sources.begin(), Sources.end(), [](const TSource& A, const TSource& B) {
        return LargerSide(A.Size) < LargerSide(B.Size);
    });
    TEntry& Entry = FEntries[Name];
    // Emptied before resizing: a name added again would otherwise keep decoded images of its
    // former sources.
    Entry.Images.clear();
    Entry.Images.resize(Sources.size());
    Entry.Sources = std::move(Sources);
    // The separator ends the name, so replacing "Tab" leaves the pixmaps of "Tab2" alone.
    const QString Prefix = Name + u'|';
    FRendered.removeIf([&](const auto& It) { return It.key().startsWith(Prefix); });
}

QList<QSize> TImageCollection::SourceSizes(const QString& Name) const {
    QList<QSize> Sizes;
    const auto It = FEntries.constFind(Name);
    if (It != FEntries.constEnd())
        for (const TSource& Source : It->Sources)
            Sizes.append(Source.Size);
    return Sizes;
}

// Index must be valid for Entry. A failed load leaves the image null, so the next request tries
// the file again.
const QImage& TImageCollection::SourceImage(const TEntry& Entry, qsizetype Index) const {
    QImage& Image = Entry.Images[Index];
    if (Image.isNull())
        Image.load(Entry.Sources[Index].FileName);
    return Image;
}

QPixmap TImageCollection::Rendered(const QString& Name, QSize Size, bool Opaque) const {
    if (Size.isEmpty())
        return QPixmap();
    // Drawing at 60 x 23 gives a key ending in "|60x23|a"; the last letter keeps opaque and
    // blended results apart.
    const QString Key = QStringLiteral("%1|%2x%3|%4")
                            .arg(Name)
                            .arg(Size.width())
                            .arg(Size.height())
                            .arg(Opaque ? 'o' : 'a');
    const auto Cached = FRendered.constFind(Key);
    if (Cached != FRendered.constEnd())
        return *Cached;
    const auto It = FEntries.constFind(Name);
    // An entry without sources must stop here, as its best-fit index would be -1.
    if (It == FEntries.constEnd() || It->Sources.isEmpty())
        return QPixmap();
    // A shared copy: scaling and converting below leave the decoded source intact for other sizes.
    QImage Image = SourceImage(*It, BestFitIndex(SourceSizes(Name), Size));
    if (Image.isNull())
        return QPixmap();
    // Compares the decoded size, not the declared one, so the result has the requested size even
    // if the two differ.
    if (Image.size() != Size)
        Image = Image.scaled(Size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Image =
        Image.convertToFormat(Opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    const QPixmap Result = QPixmap::fromImage(std::move(Image));
    FRendered.insert(Key, Result);
    return Result;
}

QPixmap TImageCollection::GetBitmap(const QString& Name, int Width, int Height) const {
    return Rendered(Name, QSize(Width, Height), true);
}

void TImageCollection::Draw(QPainter& Painter, const QRect& Rect, const QString& Name) const {
    // A 60 x 23 rectangle at ratio 1.5 asks for 90 x 35 pixels; drawPixmap then fits them into the
    // logical rectangle.
    const qreal Ratio = Painter.device() ? Painter.device()->devicePixelRatioF() : 1.0;
    const QPixmap Pixmap = Rendered(Name, (QSizeF(Rect.size()) * Ratio).toSize(), false);
    if (!Pixmap.isNull())
        Painter.drawPixmap(Rect, Pixmap);
}

QIcon TImageCollection::GetIcon(const QString& Name) const {
    QIcon Icon;
    const auto It = FEntries.constFind(Name);
    if (It != FEntries.constEnd())
        for (const TSource& Source : It->Sources)
            Icon.addFile(Source.FileName, Source.Size);
    return Icon;
}

// ---- the program's catalogue ----

namespace {

// Each size both names a file and steers the choice of source, so it must match the picture.
struct TSkinEntry {
    const char* Name;
    QList<QSize> Sizes;
};

// Skin files live under :/Skin/ by entry name, one per source size: "Tab\TabSet_Tab_Up" at
// 60 x 23 is :/Skin/Tab/TabSet_Tab_Up_60x23.png.
const TSkinEntry SkinEntries[] = {
    {"ScrollButton\\TabSet_ScrollLeftButton_Disabled", {{15, 15}, {19, 19}}},
    {"ScrollButton\\TabSet_ScrollLeftButton_Hover", {{15, 15}, {19, 19}}},
    {"ScrollButton\\TabSet_ScrollLeftButton_Up", {{15, 15}, {19, 19}}},
    {"ScrollButton\\TabSet_ScrollRightButton_Disabled", {{15, 15}, {19, 19}}},
    {"ScrollButton\\TabSet_ScrollRightButton_Hover", {{15, 15}, {19, 19}}},
    {"ScrollButton\\TabSet_ScrollRightButton_Up", {{15, 15}, {19, 19}}},
    {"PickButton\\TabSet_PickButton_Hover", {{22, 18}, {28, 24}, {39, 36}}},
    {"PickButton\\TabSet_PickButton_Up", {{22, 18}, {28, 24}, {39, 36}}},
    {"Tab\\TabSet_Tab_Down", {{60, 23}}},
    {"Tab\\TabSet_Tab_Hover", {{60, 23}}},
    {"Tab\\TabSet_Tab_Up", {{60, 23}}},
    {"Background\\TabSet_Background", {{150, 25}}},
};

const int AppIconSizes[] = {16, 32, 48, 64};

// Only the path gets forward slashes; the catalogue name keeps its backslash, and callers must ask
// with it.
QString SkinFileName(const QString& Name, QSize Size) {
    return QStringLiteral(":/Skin/%1_%2x%3.png")
        .arg(QString(Name).replace(u'\\', u'/'))
        .arg(Size.width())
        .arg(Size.height());
}

} // namespace

TAppDataModule::TAppDataModule(QObject* Parent)
    : QObject(Parent), ImageCollection(new TImageCollection(this)) {
    for (const TSkinEntry& Entry : SkinEntries) {
        QList<TImageCollection::TSource> Sources;
        for (QSize Size : Entry.Sizes)
            Sources.append({SkinFileName(QLatin1String(Entry.Name), Size), Size});
        ImageCollection->Add(QLatin1String(Entry.Name), std::move(Sources));
    }
    QList<TImageCollection::TSource> Icons;
    for (int Side : AppIconSizes)
        Icons.append({QStringLiteral(":/Icons/AppIcon%1.png").arg(Side), QSize(Side, Side)});
    ImageCollection->Add(AppIconName, std::move(Icons));
    if (!AppDataModule)
        AppDataModule = this;
}

TAppDataModule::~TAppDataModule() {
    // A later module never became the global one, so its end must not clear the pointer.
    if (AppDataModule == this)
        AppDataModule = nullptr;
}

QIcon TAppDataModule::AppIcon() const {
    return ImageCollection->GetIcon(AppIconName);
}
