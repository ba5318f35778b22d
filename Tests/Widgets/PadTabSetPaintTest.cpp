// Drawing the tab strip from its skin: the picture catalogue, nine-grid drawing, caption
// placement and shortening, the skin state of each piece, and a screenshot for the eye.

#include "PadTabSetTestStrip.h"
#include "UI/BaseFrm.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Every pixel of its own colour, so a pixel tells where in the source it came from.
QImage Pattern(int W, int H) {
    // Column and row go into the red and green channels, so pixel (5, 3) is (5, 24, 0x80). This
    // stays unique up to 256 columns and 32 rows; row 32 would give 256 and wrap to the green of
    // row 0. The constant blue keeps every pixel different from a black canvas.
    QImage Image(W, H, QImage::Format_RGB32);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            Image.setPixel(X, Y, qRgb(X, Y * 8, 0x80));
    return Image;
}

// One flat colour looks the same after tiling or scaling, so a single probed pixel tells which
// picture was drawn.
QImage Solid(QSize Size, QColor Color) {
    QImage Image(Size, QImage::Format_RGB32);
    Image.fill(Color);
    return Image;
}

// Pictures of the program's data module replaced by test pictures for one test.
class TTestSkin {
public:
    // The collection takes file sources, so the images are first saved to the temporary folder.
    // PNG is lossless, which lets tests compare pixels exactly. The running number gives each
    // picture its own file, also when one name has several sizes.
    void Replace(const QString& Name, const QList<QImage>& Images) {
        QList<TImageCollection::TSource> Sources;
        for (const QImage& Image : Images) {
            const QString File = FDir.filePath(QStringLiteral("%1.png").arg(FCount++));
            QVERIFY(Image.save(File));
            Sources.append({File, Image.size()});
        }
        FModule.ImageCollection->Add(Name, Sources);
    }
    TImageCollection* Images() { return FModule.ImageCollection; }

private:
    TAppDataModule FModule;
    // Removes the saved pictures when the test's skin is destroyed.
    QTemporaryDir FDir;
    int FCount = 0;
};

// The strip's own painting, without its buttons.
QImage RenderStrip(QWidget& Strip) {
    QImage Image(Strip.size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels; black makes any spot the strip leaves unpainted
    // recognisable and repeatable.
    Image.fill(Qt::black);
    // Empty render flags leave out DrawChildren, and with it the buttons, as well as the window
    // background that Qt would otherwise draw first.
    Strip.render(&Image, QPoint(), QRegion(), {});
    return Image;
}

QColor CentreColour(QWidget* Widget) {
    QImage Image(Widget->size(), QImage::Format_RGB32);
    Image.fill(Qt::black);
    Widget->render(&Image, QPoint(), QRegion(), {});
    return Image.pixelColor(Image.rect().center());
}

// Same measure as the test strip's TextWidth. It counts UTF-16 units, so an emoji made of a
// surrogate pair is 20 wide.
int Width10(const QString& S) {
    return 10 * int(S.size());
}

// Catalogue names use a backslash between folder and picture; in resource paths it becomes a
// slash.
const QString TabUp = QStringLiteral("Tab\\TabSet_Tab_Up");
const QString TabHover = QStringLiteral("Tab\\TabSet_Tab_Hover");
const QString TabDown = QStringLiteral("Tab\\TabSet_Tab_Down");
const QString Background = QStringLiteral("Background\\TabSet_Background");

} // namespace

class TPadTabSetPaintTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void SkinCatalogue();
    void BestFit_data();
    void BestFit();
    void NineGrid_data();
    void NineGrid();
    void Truncate_data();
    void Truncate();
    void BackgroundCornersAndTopEdge();
    void CaptionPosition_data();
    void CaptionPosition();
    void PiecesFollowState();
    void Screenshot();
};

void TPadTabSetPaintTest::SkinCatalogue() {
    TAppDataModule Module;
    // The strip finds its pictures through this global pointer, so constructing a module is enough
    // to set it.
    QCOMPARE(AppDataModule, &Module);
    const QList<QSize> Scroll{{15, 15}, {19, 19}}, Pick{{22, 18}, {28, 24}, {39, 36}};
    QMap<QString, QList<QSize>> Expected{
        {u"PickButton\\TabSet_PickButton_Hover"_s, Pick},
        {u"PickButton\\TabSet_PickButton_Up"_s, Pick},
        {TabDown, {{60, 23}}},
        {TabHover, {{60, 23}}},
        {TabUp, {{60, 23}}},
        {Background, {{150, 25}}},
        {AppIconName, {{16, 16}, {32, 32}, {48, 48}, {64, 64}}},
    };
    for (const char* Dir : {"Left", "Right"})
        for (const char* State : {"Disabled", "Hover", "Up"})
            Expected.insert(QStringLiteral("ScrollButton\\TabSet_Scroll%1Button_%2")
                                .arg(QLatin1StringView(Dir), QLatin1StringView(State)),
                            Scroll);
    TImageCollection* Images = Module.ImageCollection;
    QStringList Names = Images->Names();
    // QMap hands out its keys in sorted order, so the names must be sorted before the lists can
    // match. The comparison also catches pictures that are in the catalogue but not expected.
    Names.sort();
    QCOMPARE(Names, Expected.keys());
    for (auto It = Expected.cbegin(); It != Expected.cend(); ++It) {
        QCOMPARE(Images->SourceSizes(It.key()), It.value());
        for (QSize Size : It.value()) {
            // Exactly the source picture at its own size: present and readable.
            const QPixmap Bitmap = Images->GetBitmap(It.key(), Size.width(), Size.height());
            QVERIFY2(Bitmap.size() == Size, qPrintable(It.key()));
            QVERIFY(!Bitmap.hasAlphaChannel());
        }
    }
    QCOMPARE(Module.AppIcon().availableSizes().size(), 4);
    // An unknown name gives a null pixmap rather than an error.
    QVERIFY(Images->GetBitmap(u"Tab\\Missing"_s, 60, 23).isNull());
    // A size without a source of its own is still delivered exactly as asked, here 90 x 30 from a
    // 60 x 23 picture.
    QCOMPARE(Images->GetBitmap(TabUp, 90, 30).size(), QSize(90, 30));

    // The stretchable pieces are opaque and repeat seamlessly between their side margins.
    for (const auto& [Name, Size] : {std::pair{TabDown, QSize(60, 23)},
                                     {TabHover, {60, 23}},
                                     {TabUp, {60, 23}},
                                     {Background, {150, 25}}}) {
        // Reads the resource file directly, for example :/Skin/Tab/TabSet_Tab_Down_60x23.png, so
        // the check sees its pixels and alpha before the collection handles them.
        const QImage Image(QStringLiteral(":/Skin/%1_%2x%3.png")
                               .arg(QString(Name).replace(u'\\', u'/'))
                               .arg(Size.width())
                               .arg(Size.height()));
        QVERIFY(Image.size() == Size);
        // Within a row, every pixel between the two 10-pixel side margins must equal the one in
        // column 10. The middle can then be repeated to any width without a visible seam.
        for (int Y = 0; Y < Size.height(); ++Y)
            for (int X = 10; X < Size.width() - 10; ++X) {
                QCOMPARE(qAlpha(Image.pixel(X, Y)), 255);
                QCOMPARE(Image.pixel(X, Y), Image.pixel(10, Y));
            }
    }
}

void TPadTabSetPaintTest::BestFit_data() {
    QTest::addColumn<QSize>("Wanted");
    QTest::addColumn<int>("Index");
    QTest::newRow("exact smallest") << QSize(22, 18) << 0;
    QTest::newRow("smaller") << QSize(10, 10) << 0;
    // Width 23 exceeds the 22 of the first source, so the second is chosen although a height of 5
    // would fit the first.
    QTest::newRow("larger side decides") << QSize(23, 5) << 1;
    QTest::newRow("exact middle") << QSize(28, 24) << 1;
    QTest::newRow("tall") << QSize(5, 30) << 2;
    // When no source is large enough the last and largest is used.
    QTest::newRow("beyond all") << QSize(100, 90) << 2;
}

void TPadTabSetPaintTest::BestFit() {
    QFETCH(QSize, Wanted);
    QTEST(int(BestFitIndex({{22, 18}, {28, 24}, {39, 36}}, Wanted)), "Index");
    // With no sources there is no index to return, hence -1.
    QCOMPARE(BestFitIndex({}, Wanted), -1);
}

void TPadTabSetPaintTest::NineGrid_data() {
    // Source 30 x 20 with margins left 5, right 5, top 3, bottom 4, drawn at (2, 1).
    QTest::addColumn<QSize>("DestSize");
    QTest::addColumn<QList<QPoint>>("Dest"); // probed pixels, relative to the destination
    QTest::addColumn<QList<QPoint>>("Source");
    QTest::newRow("same size") << QSize(30, 20) << QList<QPoint>{{0, 0}, {29, 19}, {17, 9}}
                               << QList<QPoint>{{0, 0}, {29, 19}, {17, 9}};
    // Edges and centre tile 20 wide and 13 high; the right and bottom parts keep their place.
    QTest::newRow("larger") << QSize(70, 40) << QList<QPoint>{{4, 2},  {24, 0},  {25, 0},  {64, 0},
                                                              {65, 2}, {69, 39}, {10, 36}, {3, 16},
                                                              {3, 29}, {66, 35}, {30, 20}}
                            << QList<QPoint>{{4, 2},   {24, 0}, {5, 0}, {24, 0}, {25, 2}, {29, 19},
                                             {10, 16}, {3, 3},  {3, 3}, {26, 9}, {10, 7}};
    // Narrower than both side margins: the right parts are drawn over the left ones and
    // nothing of the middle column is drawn.
    QTest::newRow("narrower than margins")
        << QSize(8, 20) << QList<QPoint>{{2, 0}, {4, 10}} << QList<QPoint>{{2, 0}, {26, 10}};
}

void TPadTabSetPaintTest::NineGrid() {
    QFETCH(QSize, DestSize);
    QFETCH(QList<QPoint>, Dest);
    QFETCH(QList<QPoint>, Source);
    const QImage Src = Pattern(30, 20);
    const QPixmap Bitmap = QPixmap::fromImage(Src);
    // Larger than the biggest destination, which ends at (71, 40). That leaves untouched pixels
    // around it and a free area at the bottom for the empty tile.
    QImage Canvas(80, 50, QImage::Format_RGB32);
    Canvas.fill(Qt::black);
    {
        QPainter P(&Canvas);
        DrawNineGrid(P, QRect(QPoint(2, 1), DestSize), Bitmap, Bitmap.rect(), 5, 5, 3, 4);
        // A source part of zero size tiles nothing.
        TileBitmap(P, QRect(40, 45, 10, 5), Bitmap, QRect(0, 0, 0, 5));
    }
    // Probe (64, 0) of the larger row lies 59 pixels into the middle part. The tile is 20 wide and
    // 59 % 20 = 19, so it shows source column 5 + 19 = 24. Probe (4, 10) of the narrow row lies in
    // the right part, which starts at 8 - 5 = 3, so it shows column 25 + 1 = 26.
    for (int I = 0; I < Dest.size(); ++I)
        QVERIFY2(Canvas.pixel(Dest[I] + QPoint(2, 1)) == Src.pixel(Source[I]),
                 qPrintable(QStringLiteral("probe %1").arg(I)));
    QCOMPARE(Canvas.pixel(0, 0), qRgb(0, 0, 0));
    // The first pixel right of the destination: tiling must stop at its edge.
    QCOMPARE(Canvas.pixel(2 + DestSize.width(), 1), qRgb(0, 0, 0));
    QCOMPARE(Canvas.pixel(45, 47), qRgb(0, 0, 0));
}

void TPadTabSetPaintTest::Truncate_data() {
    // Ten pixels per UTF-16 unit.
    QTest::addColumn<QString>("Text");
    QTest::addColumn<int>("Max");
    QTest::addColumn<QString>("Shown");
    QTest::newRow("fits exactly") << "abc" << 30 << "abc";
    // "ab..." measures 50, while "abc..." would need 60, one pixel more than allowed.
    QTest::newRow("longest prefix with suffix") << "abcdef" << 59 << "ab...";
    QTest::newRow("one character with suffix") << "abcdef" << 40 << "a...";
    // "a..." needs 40, so the short form loses its last dot and becomes "a..", 30 wide.
    QTest::newRow("short form cut from its end") << "abcdef" << 39 << "a..";
    QTest::newRow("nothing fits") << "abcdef" << 5 << "";
    QTest::newRow("single character too wide") << "a" << 5 << "";
    QTest::newRow("empty") << "" << 0 << "";
    QTest::newRow("negative width") << "ab" << -1 << "";
    // Each emoji is two units, 20 pixels. One with the dots measures exactly 50; with 49 a dot is
    // dropped, not half of the pair.
    QTest::newRow("surrogate pairs stay whole") << "😀😀😀" << 50 << "😀...";
    QTest::newRow("short form keeps its pair") << "😀😀😀" << 49 << "😀..";
    // 17 letters and 3 dots make 20 units, 200 pixels.
    QTest::newRow("long title") << QString(5000, u'x') << 200 << QString(17, u'x') + u"..."_s;
}

void TPadTabSetPaintTest::Truncate() {
    QFETCH(QString, Text);
    QFETCH(int, Max);
    QTEST(TruncateText(Text, Width10, Max, u"..."_s), "Shown");
    // With a real font the result fits and keeps the text's start.
    const QFontMetrics Metrics(BaseFormFont(12));
    const QString Real = TruncateText(Text, Metrics, Max, u"..."_s);
    QVERIFY(Real.isEmpty() || Metrics.horizontalAdvance(Real) <= Max);
    QVERIFY(Real.isEmpty() || Real.front() == Text.front());
}

void TPadTabSetPaintTest::BackgroundCornersAndTopEdge() {
    TTestSkin Skin;
    const QImage Src = Pattern(150, 25);
    Skin.Replace(Background, {Src});
    TTestStrip S(185, 25);
    const QImage Shot = RenderStrip(S);
    // The outer 10 columns on each side are copied unchanged: target columns 175 to 184 come from
    // source columns 140 to 149.
    for (int X = 0; X < 10; ++X)
        for (int Y : {0, 20, 24}) {
            QCOMPARE(Shot.pixel(X, Y), Src.pixel(X, Y));
            QCOMPARE(Shot.pixel(175 + X, Y), Src.pixel(140 + X, Y));
        }
    for (int X = 10; X < 175; ++X) {
        // The middle tile covers source columns 10 to 139 and is 130 wide. Column 139 still shows
        // itself, column 140 starts the tile again at 10, and column 174 shows 44.
        const int From = X < 140 ? X : X - 130;
        QCOMPARE(Shot.pixel(X, 0), Src.pixel(From, 0));
        QCOMPARE(Shot.pixel(X, 22), Src.pixel(From, 22));
    }
}

void TPadTabSetPaintTest::CaptionPosition_data() {
    QTest::addColumn<int>("Length"); // caption length: 10 pixels per character
    QTest::addColumn<QString>("Shown");
    QTest::addColumn<QRect>("Tab");
    QTest::addColumn<QPoint>("At");
    // x = (tab width - text width) / 2 + left + 1; y = 2 + (23 - 5 - 13) / 2.
    QTest::newRow("40 in a 50 tab") << 4 << "aaaa" << QRect(26, 2, 50, 23) << QPoint(32, 4);
    // Nine characters measure 90: (100 - 90) / 2 + 26 + 1 = 32. The height works out as 2 + 5 / 2
    // = 4 in whole numbers.
    QTest::newRow("91 fit in a 100 tab")
        << 9 << QString(9, u'a') << QRect(26, 2, 100, 23) << QPoint(32, 4);
    // Ten characters would fill the tab completely. Six letters and three dots measure 90 again,
    // so the caption starts at the same x.
    QTest::newRow("100 shortened to 91")
        << 10 << "aaaaaa..." << QRect(26, 2, 100, 23) << QPoint(32, 4);
}

void TPadTabSetPaintTest::CaptionPosition() {
    QFETCH(int, Length);
    QFETCH(QString, Shown);
    QFETCH(QRect, Tab);
    QFETCH(QPoint, At);
    TAppDataModule Module;
    TTestStrip S(185, 25);
    S.Tabs().Add(QString(Length, u'a'));
    // The selected tab is drawn with the Down picture, which the expected image below uses.
    S.SetTabIndex(0);
    QCOMPARE(S.ItemRect(0), Tab);

    // What the strip should paint, drawn here piece by piece.
    QImage Expected(S.size(), QImage::Format_RGB32);
    {
        QPainter P(&Expected);
        const QPixmap Back = Module.ImageCollection->GetBitmap(Background, 150, 25);
        const QPixmap Down = Module.ImageCollection->GetBitmap(TabDown, 60, 23);
        // The background covers the whole image, so Expected needs no fill. Tab and caption must
        // follow in this order, each over the one before.
        DrawNineGrid(P, Expected.rect(), Back, Back.rect(), 10, 10, 1, 5);
        DrawNineGrid(P, Tab, Down, Down.rect(), 10, 10, 11, 11);
        P.setFont(S.font());
        P.setPen(S.palette().color(QPalette::WindowText));
        // drawText takes the baseline, not the top of the text, so the font's ascent is added to
        // the expected top.
        P.drawText(At + QPoint(0, P.fontMetrics().ascent()), Shown);
    }
    // Every pixel must match; the buttons are missing from both images.
    QCOMPARE(RenderStrip(S), Expected);
}

void TPadTabSetPaintTest::PiecesFollowState() {
    TTestSkin Skin;
    const QColor Up(Qt::red), Hover(Qt::green), Down(Qt::blue), Off(Qt::gray);
    Skin.Replace(TabUp, {Solid({60, 23}, Up)});
    Skin.Replace(TabHover, {Solid({60, 23}, Hover)});
    Skin.Replace(TabDown, {Solid({60, 23}, Down)});
    // Both scroll buttons get a colour for each of their three states, at both catalogue sizes.
    for (const char* Dir : {"Left", "Right"})
        for (const auto& [State, Color] :
             {std::pair{"Up", Up}, {"Hover", Hover}, {"Disabled", Off}})
            Skin.Replace(QStringLiteral("ScrollButton\\TabSet_Scroll%1Button_%2")
                             .arg(QLatin1StringView(Dir), QLatin1StringView(State)),
                         {Solid({15, 15}, Color), Solid({19, 19}, Color)});
    Skin.Replace(u"PickButton\\TabSet_PickButton_Up"_s, {Solid({22, 18}, Up)});
    Skin.Replace(u"PickButton\\TabSet_PickButton_Hover"_s, {Solid({22, 18}, Hover)});

    TTestStrip S;
    // The empty caption leaves just the 10 pixels of padding, narrower than the two 10-pixel side
    // margins together.
    S.Tabs().Add(QString()); // 10 wide: corners overlap, no edges, no text
    S.AddShortCaptions(19);
    S.SetTabIndex(1);
    S.show();
    const auto TabColour = [&](int I) {
        // Renders anew on each call, so the current state is seen. One pixel in from the corner is
        // clear of the caption, which starts 6 pixels from the left in these tabs.
        return RenderStrip(S).pixelColor(S.ItemRect(I).topLeft() + QPoint(1, 1));
    };

    HoverAt(&S, S.ItemRect(1).center()); // the selected tab under the mouse stays Down
    QCOMPARE(TabColour(1), Down);
    HoverAt(&S, S.ItemRect(2).center());
    QCOMPARE(TabColour(1), Down);
    QCOMPARE(TabColour(2), Hover);
    QCOMPARE(TabColour(3), Up);
    const QImage Shot = RenderStrip(S);
    const QRect Empty = S.ItemRect(0);
    QCOMPARE(Empty.width(), 10);
    // The overlapping side parts must still cover the whole narrow tab; a gap would show the
    // background instead of Up.
    for (int Y = Empty.top(); Y <= Empty.bottom(); ++Y)
        for (int X = Empty.left(); X <= Empty.right(); ++X)
            QCOMPARE(Shot.pixelColor(X, Y), Up);

    TScrollButton* Right = S.ScrollRightButton();
    QCOMPARE(CentreColour(Right), Up);
    HoverAt(Right, QPoint(7, 7));
    QCOMPARE(CentreColour(Right), Hover);
    // Tabs 12 to 19 are the last eight. The right button has nothing more to show and its disabled
    // state wins over hover, while the left one is now enabled.
    S.SetFirstTabIndex(12); // the row reaches the end: disabled, though still under the mouse
    QVERIFY(!Right->isEnabled());
    QCOMPARE(CentreColour(Right), Off);
    QCOMPARE(CentreColour(S.ScrollLeftButton()), Up);

    QWidget* Pick = S.PickButton();
    HoverAt(Pick, QPoint(5, 5));
    QCOMPARE(CentreColour(Pick), Hover);
    // x = 30 lies outside the 22-pixel button, so this move ends the hover.
    HoverAt(Pick, QPoint(30, 5));
    QCOMPARE(CentreColour(Pick), Up);
}

// Renders ten pages (some Chinese), one selected and one hovered, above a bit of editor. With
// NOTELARK_SCREENSHOT set the picture is written there (scripts/screenshot-tabstrip.sh).
void TPadTabSetPaintTest::Screenshot() {
    TAppDataModule Module;
    QWidget Window;
    ApplyBaseFormFont(&Window);
    auto* Layout = new QVBoxLayout(&Window);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    auto* Strip = new TPadTabSet;
    Strip->setFixedHeight(25);
    auto* Editor = new QWidget;
    Editor->setAutoFillBackground(true);
    Editor->setPalette(QPalette(Qt::white));
    Editor->setFixedHeight(20);
    // Adding the widgets to the layout makes them children of Window, which then deletes them.
    Layout->addWidget(Strip);
    Layout->addWidget(Editor);
    Window.resize(640, 45);
    Window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Window));
    Strip->SetTabs({u"购物清单"_s, u"Notes"_s, u"工作计划与周报汇总"_s, u"Ideas"_s, u"读书笔记"_s,
                    u"Calculator"_s, u"会议记录"_s, u"Travel"_s, u"待办事项"_s, u"Recipes"_s});
    Strip->SetTabIndex(2);
    HoverAt(Strip, Strip->ItemRect(4).center());
    QCOMPARE(Strip->MouseHoverTabIndex(), 4);
    // Captions are measured with a real font here, so the exact number of shown tabs is left open.
    QVERIFY(Strip->VisibleTabCount() < 10);

    const QImage Shot = Window.grab().toImage();
    // The Chinese caption is drawn: dark ink inside its tab.
    const QRect Chinese = Strip->ItemRect(4);
    int Ink = 0;
    for (int Y = Chinese.top(); Y <= Chinese.bottom(); ++Y)
        for (int X = Chinese.left(); X <= Chinese.right(); ++X)
            Ink += qGray(Shot.pixel(X, Y)) < 100;
    QVERIFY(Ink > 20);
    // Unset gives an empty string, and then no file is written.
    const QString Path = qEnvironmentVariable("NOTELARK_SCREENSHOT");
    if (!Path.isEmpty())
        QVERIFY(Shot.save(Path));
}

QTEST_MAIN(TPadTabSetPaintTest)
#include "PadTabSetPaintTest.moc"
