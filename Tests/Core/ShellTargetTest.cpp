#include "Platform/Core/ShellTarget.h"
#include "TempProgramFolder.h"

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

TEST(ShellTarget, MailAddressGetsOneMailtoPrefix) {
    struct Case {
        QString Address, Url;
    } Cases[] = {
        {" someone@example.org ", "mailto:someone@example.org"},
        {"mailto:someone@example.org", "mailto:someone@example.org"},
        {"\t mailto:x@y.z\r\n", "mailto:x@y.z"},
        {"MAILTO:x@y.z", "mailto:MAILTO:x@y.z"}, // the prefix test is case-sensitive
        {"", "mailto:"},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(MailToUrl(C.Address), C.Url) << C.Address.toStdString();
}

TEST(ShellTarget, ShellTargetsBecomeUrls) {
    TTempProgramFolder Folder;
    const QString Readme = Folder.ProgramPath() + "Read me #1.txt";
    QFile(Readme).open(QIODevice::WriteOnly);
    struct Case {
        QString Target, Directory;
        QUrl Url;
    } Cases[] = {
        {" " + Readme + " ", "", QUrl::fromLocalFile(Readme)},
        {"Read me #1.txt", Folder.ProgramPath(), QUrl::fromLocalFile(Readme)},
        {QUrl::fromLocalFile(Readme).toString(), "", QUrl::fromLocalFile(Readme)},
        {Folder.ProgramPath() + "missing.txt", "", QUrl()},
        {"file:///no/such/file", "", QUrl()},
        {"https://example.org/a?b=c", "", QUrl("https://example.org/a?b=c")},
        {"mailto:someone@example.org", "", QUrl("mailto:someone@example.org")},
        {"www.example.org", "", QUrl("http://www.example.org")},
        {"  ", "", QUrl()},
    };
    for (const Case& C : Cases)
        EXPECT_EQ(ShellTargetUrl(C.Target, C.Directory), C.Url) << C.Target.toStdString();
}
