// Draws the tab strip's skin pictures and the program icon.
//
//   MakeSkin <Resources folder>
//
// Every picture is drawn at each of its source sizes on the pixel grid (no rescaling), so small
// sizes stay crisp. The background and tab pictures are opaque and their stretchable parts are
// uniform along the direction they are tiled in, which the program copies without blending and
// tiles with fixed margins (background 10, 10, 1, 5; tab 10, 10, 11, 11).
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdio>

namespace {

QString OutDir;
int Failures = 0;

// ---- palette ----
const QColor TopLine(0xd3, 0xd9, 0xe1);
const QColor StripTop(0xf6, 0xf8, 0xfb);
const QColor StripBottom(0xe6, 0xea, 0xf0);
const QColor BandLine(0xc2, 0xca, 0xd5);
const QColor Band(0xff, 0xff, 0xff);
const QColor Accent(0x2f, 0x7b, 0xe0);
const QColor Glyph(0x46, 0x51, 0x60);
const QColor GlyphDisabled(0xb6, 0xbe, 0xc9);
const QColor ButtonHoverFill(0xdb, 0xe3, 0xee);
const QColor ButtonHoverBorder(0xbf, 0xcb, 0xda);

constexpr int StripHeight = 25;
constexpr int BandLineRow = 20; // strip row of the line the tabs stand on
constexpr int TabTop = 2;       // strip row of a tab's first row

QColor Mix(const QColor& A, const QColor& B, double T) {
    return QColor::fromRgbF(A.redF() + (B.redF() - A.redF()) * T,
                            A.greenF() + (B.greenF() - A.greenF()) * T,
                            A.blueF() + (B.blueF() - A.blueF()) * T);
}

// Colour of strip row Y behind the tabs.
QColor StripRow(int Y) {
    if (Y <= 0)
        return TopLine;
    if (Y < BandLineRow)
        return Mix(StripTop, StripBottom, double(Y - 1) / (BandLineRow - 2));
    if (Y == BandLineRow)
        return BandLine;
    return Band;
}

void Save(const QImage& Image, const QString& RelPath) {
    const QString Path = OutDir + '/' + RelPath;
    QDir().mkpath(QFileInfo(Path).absolutePath());
    if (!Image.save(Path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
        ++Failures;
    }
}

void SaveSkin(const QImage& Image, const QString& Entry) {
    Save(Image,
         QStringLiteral("Skin/%1_%2x%3.png").arg(Entry).arg(Image.width()).arg(Image.height()));
}

QImage NewImage(int W, int H) {
    QImage Image(W, H, QImage::Format_ARGB32_Premultiplied);
    Image.fill(Qt::transparent);
    return Image;
}

// Stretchable pictures must repeat seamlessly: every column between the side margins alike.
void CheckColumnsUniform(const QImage& Image, int Left, int Right, const char* What) {
    for (int X = Left + 1; X < Image.width() - Right; ++X)
        for (int Y = 0; Y < Image.height(); ++Y)
            if (Image.pixel(X, Y) != Image.pixel(Left, Y)) {
                std::fprintf(stderr, "%s: column %d differs from column %d at row %d\n", What, X,
                             Left, Y);
                ++Failures;
                return;
            }
}

// ---- background ----

void MakeBackground() {
    QImage Image(150, StripHeight, QImage::Format_RGB32);
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X)
            Image.setPixelColor(X, Y, StripRow(Y));
    CheckColumnsUniform(Image, 10, 10, "background");
    SaveSkin(Image, "Background/TabSet_Background");
}

// ---- tabs ----

struct TTabLook {
    const char* State;
    QColor FillTop, FillBottom, Border;
    bool Selected; // opens into the band below and carries the accent
};

// Outline of a tab's body: straight sides, rounded top corners, open at the bottom.
QPainterPath TabOutline(double W, double Bottom, double Radius) {
    QPainterPath Path;
    Path.moveTo(0.5, Bottom);
    Path.lineTo(0.5, 0.5 + Radius);
    Path.arcTo(0.5, 0.5, 2 * Radius, 2 * Radius, 180, -90);
    Path.lineTo(W - 0.5 - Radius, 0.5);
    Path.arcTo(W - 0.5 - 2 * Radius, 0.5, 2 * Radius, 2 * Radius, 90, -90);
    Path.lineTo(W - 0.5, Bottom);
    return Path;
}

void MakeTab(const TTabLook& Look) {
    const int W = 60, H = 23, Radius = 4;
    const int LineRow = BandLineRow - TabTop; // the band line in tab rows
    QImage Image(W, H, QImage::Format_ARGB32_Premultiplied);
    // Outside the rounded corners the strip shows through: the strip rows behind the tab.
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            Image.setPixelColor(X, Y, StripRow(Y + TabTop));
    {
        QPainter P(&Image);
        P.setRenderHint(QPainter::Antialiasing);
        const QPainterPath Outline = TabOutline(W, LineRow + 0.5, Radius);
        QPainterPath Body = Outline;
        Body.closeSubpath();
        QLinearGradient Fill(0, 0, 0, LineRow);
        Fill.setColorAt(0, Look.FillTop);
        Fill.setColorAt(1, Look.FillBottom);
        P.fillPath(Body, Fill);
        P.setPen(QPen(Look.Border, 1));
        P.drawPath(Outline);
        if (Look.Selected) {
            // A bar of accent along the rounded top.
            P.save();
            P.setClipPath(Body);
            P.fillRect(QRectF(0, 0, W, 2), Accent);
            P.restore();
        }
    }
    // Sharp rows at the bottom: the band line (or the opening of the selected tab) and the band.
    for (int X = 0; X < W; ++X) {
        const bool Side = X == 0 || X == W - 1;
        Image.setPixelColor(X, LineRow,
                            !Look.Selected ? BandLine
                            : Side         ? Look.Border
                                           : Look.FillBottom);
        for (int Y = LineRow + 1; Y < H; ++Y)
            Image.setPixelColor(X, Y, Band);
    }
    Image = Image.convertToFormat(QImage::Format_RGB32);
    CheckColumnsUniform(Image, 10, 10, Look.State);
    SaveSkin(Image, QStringLiteral("Tab/TabSet_Tab_%1").arg(Look.State));
}

void MakeTabs() {
    const TTabLook Looks[] = {
        {"Up", QColor(0xec, 0xef, 0xf3), QColor(0xdf, 0xe4, 0xeb), QColor(0xc9, 0xd0, 0xda), false},
        {"Hover", QColor(0xfa, 0xfb, 0xfd), QColor(0xee, 0xf2, 0xf7), QColor(0xad, 0xb9, 0xc8),
         false},
        {"Down", QColor(0xff, 0xff, 0xff), QColor(0xff, 0xff, 0xff), QColor(0xb0, 0xbb, 0xc9),
         true},
    };
    for (const TTabLook& Look : Looks)
        MakeTab(Look);
}

// ---- buttons ----

// The rounded plate of a hovered button, inset by Inset pixels.
void DrawHoverPlate(QPainter& P, int W, int H, double Radius) {
    P.save();
    P.setRenderHint(QPainter::Antialiasing);
    P.setPen(QPen(ButtonHoverBorder, 1));
    P.setBrush(ButtonHoverFill);
    P.drawRoundedRect(QRectF(0.5, 0.5, W - 1, H - 1), Radius, Radius);
    P.restore();
}

void MakePickButton(int W, int H, bool Hover) {
    QImage Image = NewImage(W, H);
    QPainter P(&Image);
    if (Hover)
        DrawHoverPlate(P, W, H, H / 6.0);
    // A list: three rows of a bullet and a line, all on whole pixels.
    const double S = H / 18.0;
    const int T = qMax(2, int(std::lround(2 * S)));     // thickness of bullets and lines
    const int Pitch = 2 * T;                            // from one row to the next
    const int Line = int(std::lround(8 * S));           // length of a line
    const int Space = qMax(2, int(std::lround(2 * S))); // between bullet and line
    const int GlyphW = T + Space + Line, GlyphH = 2 * Pitch + T;
    const int X0 = (W - GlyphW) / 2, Y0 = (H - GlyphH) / 2;
    for (int Row = 0; Row < 3; ++Row) {
        const int Y = Y0 + Row * Pitch;
        P.fillRect(X0, Y, T, T, Glyph);
        P.fillRect(X0 + T + Space, Y, Line, T, Glyph);
    }
    P.end();
    SaveSkin(Image, QStringLiteral("PickButton/TabSet_PickButton_%1").arg(Hover ? "Hover" : "Up"));
}

// A chevron pointing left or right, two pixels wide per row, drawn pixel by pixel.
void DrawChevron(QImage& Image, bool Right, const QColor& Color) {
    const int Size = Image.width();
    const int Half = Size >= 19 ? 4 : 3; // rows above (and below) the tip
    const int Thick = 2;
    const int Span = Half + Thick; // columns the chevron covers
    const int Left = (Size - Span) / 2 + (Right ? 1 : 0);
    const int Top = (Size - (2 * Half + 1)) / 2;
    for (int R = 0; R <= 2 * Half; ++R) {
        const int Step = Half - std::abs(R - Half); // 0 at the ends, Half at the tip
        const int X = Right ? Left + Step : Left + Half - Step;
        for (int K = 0; K < Thick; ++K)
            Image.setPixelColor(X + K, Top + R, Color);
    }
}

void MakeScrollButton(int Size, bool Right, const char* State) {
    QImage Image = NewImage(Size, Size);
    if (QLatin1String(State) == QLatin1String("Hover")) {
        QPainter P(&Image);
        DrawHoverPlate(P, Size, Size, Size / 5.0);
    }
    DrawChevron(Image, Right,
                QLatin1String(State) == QLatin1String("Disabled") ? GlyphDisabled : Glyph);
    SaveSkin(Image, QStringLiteral("ScrollButton/TabSet_Scroll%1Button_%2")
                        .arg(Right ? "Right" : "Left", State));
}

void MakeButtons() {
    for (QSize Size : {QSize(22, 18), QSize(28, 24), QSize(39, 36)})
        for (bool Hover : {false, true})
            MakePickButton(Size.width(), Size.height(), Hover);
    for (int Size : {15, 19})
        for (bool Right : {false, true})
            for (const char* State : {"Up", "Hover", "Disabled"})
                MakeScrollButton(Size, Right, State);
}

// ---- program icon: a note pad ----

void MakeAppIcon(int Size) {
    QImage Image = NewImage(Size, Size);
    QPainter P(&Image);
    P.setRenderHint(QPainter::Antialiasing);
    const double K = Size / 16.0;
    const double Pen = Size <= 16 ? 1 : std::round(K * 0.75);
    const auto Snap = [&](double V) {
        return std::round(V * K) + std::fmod(Pen, 2.0) / 2;
    };
    // Shadow, sheet, binding.
    const QRectF Sheet(Snap(2), Snap(2), Snap(14) - Snap(2), Snap(15) - Snap(2));
    if (Size > 16) {
        P.setPen(Qt::NoPen);
        P.setBrush(QColor(0, 0, 0, 40));
        P.drawRoundedRect(Sheet.translated(0, K * 0.5), 1.2 * K, 1.2 * K);
    }
    P.setPen(QPen(QColor(0x8a, 0x96, 0xa5), Pen));
    P.setBrush(QColor(0xff, 0xfd, 0xf4));
    P.drawRoundedRect(Sheet, 1.2 * K, 1.2 * K);
    QPainterPath Top;
    Top.addRoundedRect(QRectF(Sheet.left(), Sheet.top(), Sheet.width(), Snap(5) - Snap(2)), 1.2 * K,
                       1.2 * K);
    QPainterPath Square;
    Square.addRect(QRectF(Sheet.left(), Sheet.top() + Sheet.height() / 8, Sheet.width(),
                          Snap(5) - Snap(2) - Sheet.height() / 8));
    P.setPen(QPen(QColor(0x1f, 0x5f, 0xb8), Pen));
    P.setBrush(Accent);
    P.drawPath(Top.united(Square));
    // Rings of the binding.
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0xf4, 0xf7, 0xfb));
    const double Ring = qMax(1.0, std::round(K * 1.0));
    for (double X : {4.5, 8.0, 11.5}) {
        const double CX = std::round(X * K);
        P.drawRoundedRect(QRectF(CX - Ring / 2 - (Size <= 16 ? 0 : 0.5), std::round(1 * K),
                                 Ring + (Size <= 16 ? 0 : 1), std::round(2.5 * K)),
                          Ring / 2, Ring / 2);
    }
    // Ruled lines, the last one short, as if the note goes on.
    P.setRenderHint(QPainter::Antialiasing, false);
    const int LineH = qMax(1, int(std::lround(K * 0.6)));
    const QColor Rule(0x9d, 0xb4, 0xd0);
    struct TRule {
        double Y, Right;
    };
    const TRule Rules16[] = {{7, 12}, {9.5, 12}, {12, 9}};
    for (const TRule& R : Rules16)
        P.fillRect(QRect(int(std::round(4 * K)), int(std::round(R.Y * K)),
                         int(std::round(R.Right * K)) - int(std::round(4 * K)), LineH),
                   Rule);
    P.end();
    Save(Image, QStringLiteral("Icons/AppIcon%1.png").arg(Size));
}

} // namespace

int main(int argc, char* argv[]) {
    QGuiApplication App(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSkin <Resources folder>\n");
        return 2;
    }
    OutDir = QString::fromLocal8Bit(argv[1]);
    MakeBackground();
    MakeTabs();
    MakeButtons();
    for (int Size : {16, 32, 48, 64})
        MakeAppIcon(Size);
    return Failures == 0 ? 0 : 1;
}
