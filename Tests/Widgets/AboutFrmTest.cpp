#include "UI/Dialogs/AboutFrm.h"
#include "UI/Controls/HyperLabel.h"

#include <QDesktopServices>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// Stands in for the desktop's mail program and browser.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> Urls;
public Q_SLOTS:
    void Open(const QUrl& Url) { Urls.append(Url); }
};

class TAboutFormTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void VersionFollowsTheNameByEightPixels();
    void EverythingFitsInTheBox();
    void LinksOpenMailAndWebPage();
    void OkAndEscClose();
    void SavesScreenshot();
};

void TAboutFormTest::VersionFollowsTheNameByEightPixels() {
    TAboutForm Form;
    QCOMPARE(Form.SoftNameLabel->text(), QStringLiteral("Notelark"));
    QCOMPARE(Form.VersionLabel->text(), QStringLiteral(NOTELARK_VERSION));
    const int NameWidth = QFontMetrics(Form.SoftNameLabel->font()).horizontalAdvance(u"Notelark"_s);
    QVERIFY(Form.SoftNameLabel->width() >= NameWidth);
    QCOMPARE(Form.VersionLabel->x(), Form.SoftNameLabel->x() + Form.SoftNameLabel->width() + 8);
    QCOMPARE(Form.VersionLabel->y(), Form.SoftNameLabel->y());
    // Dated by this build, not by some other program's release.
    const QString Dated = Form.CompanyLabel->text();
    QVERIFY2(Dated.startsWith(QStringLiteral("发布日期:  ")), qPrintable(Dated));
    const QDate Date = QDate::fromString(Dated.mid(7), Qt::ISODate);
    QVERIFY2(Date.isValid() && Date >= QDate(2024, 1, 1) && Date <= QDate::currentDate().addDays(1),
             qPrintable(Dated));
}

// The box has a fixed size: a label that runs past its edge would be cut off, one that ends at
// the edge would touch the border. The box grows only where the fonts need it (some scale
// factors), keeping the separator line's margin right of every text.
void TAboutFormTest::EverythingFitsInTheBox() {
    TAboutForm Form;
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    QCOMPARE(Form.height(), 182);
    QVERIFY(Form.width() >= 287);
    const QRect Inside = Form.rect().adjusted(0, 0, -Form.Bevel1->x(), 0);
    for (QWidget* Child : Form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QVERIFY2(Form.rect().contains(Child->geometry()), qPrintable(Child->objectName()));
        if (qobject_cast<QLabel*>(Child) || qobject_cast<THyperLabel*>(Child))
            QVERIFY2(Inside.contains(Child->geometry()), qPrintable(Child->objectName()));
    }
    QVERIFY(!Form.LogoImage->pixmap().isNull());
    QVERIFY(Form.OkButton->isDefault());
}

void TAboutFormTest::LinksOpenMailAndWebPage() {
    TUrlCatcher Catcher;
    for (const char* Scheme : {"mailto", "http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(Scheme), &Catcher, "Open");
    TAboutForm Form;
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    QTest::mouseClick(Form.EmailHyperLabel, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(Form.WebsiteHyperLabel, Qt::LeftButton, {}, QPoint(3, 3));
    for (const char* Scheme : {"mailto", "http", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(Scheme));
    QCOMPARE(Catcher.Urls.size(), 2);
    QCOMPARE(Catcher.Urls[0], QUrl(QStringLiteral("mailto:") + Form.EmailHyperLabel->Caption()));
    QCOMPARE(Catcher.Urls[1], QUrl(Form.WebsiteHyperLabel->Caption()));
}

void TAboutFormTest::OkAndEscClose() {
    TAboutForm Form;
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    QTest::keyClick(&Form, Qt::Key_Escape);
    QVERIFY(!Form.isVisible());
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    QTest::mouseClick(Form.OkButton, Qt::LeftButton);
    QVERIFY(!Form.isVisible());
}

// Set NOTELARK_SCREENSHOT_DIR to keep pictures of the box, once with the mouse over the mail
// address.
void TAboutFormTest::SavesScreenshot() {
    const QString Dir = qEnvironmentVariable("NOTELARK_SCREENSHOT_DIR");
    if (Dir.isEmpty())
        QSKIP("NOTELARK_SCREENSHOT_DIR not set");
    TAboutForm Form;
    Form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&Form));
    QVERIFY(Form.grab().save(QDir(Dir).filePath(QStringLiteral("about-box.png"))));
    QEnterEvent Enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(Form.EmailHyperLabel, &Enter);
    QVERIFY(Form.grab().save(QDir(Dir).filePath(QStringLiteral("about-box-hover.png"))));
}

QTEST_MAIN(TAboutFormTest)
#include "AboutFrmTest.moc"
