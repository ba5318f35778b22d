#pragma once

#include "Platform/Core/RemoteCommand.h"

#include <QCoreApplication>
#include <QString>

class TMainForm;
class TMainPages;
class TPadMemo;

// What the running window does with a command from the command line (notelark --append and
// the like): text goes into a page whatever the window is doing (hidden, under a dialog, or
// being edited) and is written to the page's file before the command is answered.
class TRemoteCommands {
    Q_DECLARE_TR_FUNCTIONS(TRemoteCommands)
public:
    // Runs Command in Window; returns the error to answer with, empty when it went through.
    static QString Run(TMainForm& Window, const TRemoteCommand& Command);

    // Appends Text at the end of Memo's page as one undo step, on a line of its own; the user's
    // caret and selection stay where they are.
    static void AppendToMemo(TPadMemo* Memo, const QString& Text);
    // The first page titled Title, or -1.
    static int FindPage(const TMainPages& Pages, const QString& Title);

private:
    static QString Append(TMainPages& Pages, const QString& Title, const QString& Text);
    static QString NewPage(TMainPages& Pages, const QString& Title, const QString& Text);
    static QString Show(TMainForm& Window, const QString& Title);
    static QString CheckTitle(const QString& Title);
};
