/*
 * Checks two functions of the history dialog, the text for a version's time and the HTML that
 * shows how a version differs from the page, without opening the dialog. Both tests are driven by
 * tables: the _data slot fills the rows and the slot of the same name runs once per row. The HTML
 * is loaded into a text document and turned back into short marked lines, so the tests depend on
 * the colours and text shown and not on the exact tags.
 */
#include "UI/Dialogs/HistoryFrm.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The difference view as the user reads it: one entry per line, "+" for a line only the version
// has, "-" for one only the page has, " " for the others, then the line, then the words marked
// inside it in brackets.
QStringList Shown(const QString& Html) {
    QTextDocument Doc;
    Doc.setHtml(Html);
    QStringList Lines;
    for (QTextBlock B = Doc.begin(); B.isValid(); B = B.next()) {
        // The line's kind is known only by its background, so these colours must stay equal to
        // those in the HTML. A block with any other background, or none, counts as unchanged.
        const QString Background = B.blockFormat().background().color().name();
        QString Line = Background == QStringLiteral("#e6ffec")   ? QStringLiteral("+")
                       : Background == QStringLiteral("#ffebe9") ? QStringLiteral("-")
                                                                 : QStringLiteral(" ");
        Line += B.text().trimmed();
        // Changed words are in the stronger shade of their line's colour.
        for (auto It = B.begin(); !It.atEnd(); ++It) {
            // A fragment is a run of text in one format, so neighbouring changed characters share
            // one pair of brackets, while an unchanged gap splits them into two.
            const QString Word = It.fragment().charFormat().background().color().name();
            if (Word == QStringLiteral("#abf2bc") || Word == QStringLiteral("#ffb3ad"))
                Line += QStringLiteral(" [%1]").arg(It.fragment().text());
        }
        Lines.append(Line);
    }
    return Lines;
}

} // namespace

class THistoryFrmTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void TimeTexts_data() {
        QTest::addColumn<QDateTime>("Time");
        QTest::addColumn<QString>("Expected");
        // The same date as in the fixed Now of the test below; the two must change together. With
        // both fixed, the results don't depend on the day the test runs.
        const QDate Today(2026, 12, 16);
        QTest::newRow("today") << QDateTime(Today, QTime(14, 32)) << "今天 14:32";
        QTest::newRow("just after midnight") << QDateTime(Today, QTime(0, 1)) << "今天 00:01";
        // Days go by the calendar, not by 24 hours: 09:05 is almost 30 hours before the 15:00 used
        // as now, and is still yesterday.
        QTest::newRow("yesterday") << QDateTime(Today.addDays(-1), QTime(9, 5)) << "昨天 09:05";
        QTest::newRow("older") << QDateTime(Today.addDays(-2), QTime(23, 59)) << "2026-12-14 23:59";
        QTest::newRow("last year")
            << QDateTime(QDate(2025, 12, 16), QTime(8, 0)) << "2025-12-16 08:00";
    }
    void TimeTexts() {
        QFETCH(QDateTime, Time);
        QFETCH(QString, Expected);
        const QDateTime Now(QDate(2026, 12, 16), QTime(15, 0));
        QCOMPARE(THistoryForm::TimeText(Time.toMSecsSinceEpoch(), Now), Expected);
    }

    void Differences_data() {
        QTest::addColumn<QString>("Current");
        QTest::addColumn<QString>("Version");
        QTest::addColumn<QStringList>("Expected");
        // The line break at the end does not open another line, so two lines give two entries.
        QTest::newRow("same") << "a\r\nb\r\n"
                              << "a\r\nb\r\n"
                              << QStringList{u" a"_s, u" b"_s};
        // A changed line appears twice, the page's wording first and the version's after it, with
        // just the differing word marked in each.
        QTest::newRow("a changed word")
            << "keep\r\nold words here\r\n"
            << "keep\r\nnew words here\r\n"
            << QStringList{u" keep"_s, u"-old words here [old]"_s, u"+new words here [new]"_s};
        QTest::newRow("a line the version has more") << "a\r\nc\r\n"
                                                     << "a\r\nb\r\nc\r\n"
                                                     << QStringList{u" a"_s, u"+b"_s, u" c"_s};
        QTest::newRow("a line the page has more") << "a\r\nb\r\n"
                                                  << "a\r\n"
                                                  << QStringList{u" a"_s, u"-b"_s};
        // There are no spaces to split at, so a comparison by words would mark the whole line.
        // Here the shared last three characters stay unmarked.
        QTest::newRow("Chinese, character by character")
            << "今天开会\r\n"
            << "明天开会\r\n"
            << QStringList{u"-今天开会 [今]"_s, u"+明天开会 [明]"_s};
        // An empty page must not add a removed blank line ahead of the version's lines.
        QTest::newRow("an emptied page") << ""
                                         << "x\r\ny\r\n"
                                         << QStringList{u"+x"_s, u"+y"_s};
    }
    void Differences() {
        QFETCH(QString, Current);
        QFETCH(QString, Version);
        QFETCH(QStringList, Expected);
        QCOMPARE(Shown(THistoryForm::DifferenceHtml(Current, Version)), Expected);
    }
};

QTEST_MAIN(THistoryFrmTest)
#include "HistoryFrmTest.moc"
