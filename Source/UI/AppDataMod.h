#pragma once

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;
class QRect;

// A set of named pictures, each with one or more source sizes. A request for a size picks the
// best-fitting source: the smallest whose larger side reaches the larger side asked for, else
// the largest; that source is rescaled smoothly when its size differs.
class TImageCollection : public QObject {
    Q_OBJECT
public:
    struct TSource {
        QString FileName; // usually a ":/..." resource
        QSize Size;       // known up front, so choosing a source never decodes a file
    };

    explicit TImageCollection(QObject* Parent = nullptr);

    void Add(const QString& Name, QList<TSource> Sources);
    bool Contains(const QString& Name) const { return FEntries.contains(Name); }
    QStringList Names() const { return FEntries.keys(); }
    // The source sizes of an entry in best-fit order (ascending larger side).
    QList<QSize> SourceSizes(const QString& Name) const;

    // A picture of exactly Width x Height without alpha channel: pixels are meant to be
    // copied, not blended. Null when the entry is missing or cannot be read.
    QPixmap GetBitmap(const QString& Name, int Width, int Height) const;
    // The entry scaled to fill Rect (not proportionally), blended over what is there. The source
    // is chosen for the painter's device pixels, so it stays crisp on high-density screens.
    void Draw(QPainter& Painter, const QRect& Rect, const QString& Name) const;
    // Every source of the entry, for window and tray icons.
    QIcon GetIcon(const QString& Name) const;

private:
    struct TEntry {
        QList<TSource> Sources;
        mutable QList<QImage> Images; // decoded on first use, one per source
    };
    const QImage& SourceImage(const TEntry& Entry, qsizetype Index) const;
    QPixmap Rendered(const QString& Name, QSize Size, bool Opaque) const;

    QHash<QString, TEntry> FEntries;
    // Rescaled results by name, size and kind; the same few sizes are asked for on every paint.
    mutable QHash<QString, QPixmap> FRendered;
};

// Index of the best-fitting size in Sizes (sorted by ascending larger side) for Wanted; -1
// when Sizes is empty.
qsizetype BestFitIndex(const QList<QSize>& Sizes, QSize Wanted);

// The program's pictures: the tab strip's skin and the program icon.
class TAppDataModule : public QObject {
    Q_OBJECT
public:
    // The first module created becomes the process-wide AppDataModule until it is destroyed.
    explicit TAppDataModule(QObject* Parent = nullptr);
    ~TAppDataModule() override;

    TImageCollection* ImageCollection;

    // "AppIcon\AppIcon" at all its sizes.
    QIcon AppIcon() const;
};

extern TAppDataModule* AppDataModule;

inline const QString AppIconName = QStringLiteral("AppIcon\\AppIcon");
