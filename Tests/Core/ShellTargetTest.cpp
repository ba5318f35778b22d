/*
 * Table-driven checks of how text becomes something the desktop can open: a mail address turns
 * into a mailto string, and a path or address turns into a QUrl, which is empty when there is
 * nothing to open.
 */
#include "Platform/Core/ShellTarget.h"
#include "TempProgramFolder.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ShellTarget, MailAddressGetsOneMailtoPrefix) {
    struct Case {
        QString Address, Url;
    } Cases[] = {
        {u" someone@example.org "_s, u"mailto:someone@example.org"_s},
        {u"mailto:someone@example.org"_s, u"mailto:someone@example.org"_s},
        {u"\t mailto:x@y.z\r\n"_s, u"mailto:x@y.z"_s},
        {u"MAILTO:x@y.z"_s, u"mailto:MAILTO:x@y.z"_s}, // the prefix test is case-sensitive
        {u""_s, u"mailto:"_s},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(MailToUrl(C.Address), C.Url) << C.Address.toStdString();
}

TEST(ShellTarget, ShellTargetsBecomeUrls) {
    TTempProgramFolder Folder;
    // The space and the # matter: parsed as a URL, the name would end at the # and the rest would
    // become a fragment, while fromLocalFile encodes it.
    const QString Readme = Folder.ProgramPath() + u"Read me #1.txt"_s;
    // Creates an empty file, closed again as the temporary dies; local targets must exist, or the
    // expected URL is empty as for missing.txt.
    QFile(Readme).open(QIODevice::WriteOnly);
    struct Case {
        QString Target, Directory;
        QUrl Url;
    } Cases[] = {
        {u" "_s + Readme + u" "_s, u""_s, QUrl::fromLocalFile(Readme)},
        {u"Read me #1.txt"_s, Folder.ProgramPath(), QUrl::fromLocalFile(Readme)},
        {QUrl::fromLocalFile(Readme).toString(), u""_s, QUrl::fromLocalFile(Readme)},
        {Folder.ProgramPath() + u"missing.txt"_s, u""_s, QUrl()},
        {u"file:///no/such/file"_s, u""_s, QUrl()},
        {u"https://example.org/a?b=c"_s, u""_s, QUrl(u"https://example.org/a?b=c"_s)},
        {u"mailto:someone@example.org"_s, u""_s, QUrl(u"mailto:someone@example.org"_s)},
        {u"www.example.org"_s, u""_s, QUrl(u"http://www.example.org"_s)},
        {u"  "_s, u""_s, QUrl()},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ShellTargetUrl(C.Target, C.Directory), C.Url) << C.Target.toStdString();
}
