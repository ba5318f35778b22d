#pragma once

#include "Core/Settings/AppConfigMgr.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>

class QFileDialog;

// The encoding of a page saved to a file, chosen by the file type of the save dialog (a choice
// the desktop's own file dialogs offer as well) and remembered in the settings.
class TSaveEncodingChoice {
    Q_DECLARE_TR_FUNCTIONS(TSaveEncodingChoice)
public:
    // The save dialog's file types, one per encoding in the order of TSaveEncoding.
    static QStringList Filters();
    // Offers the file types in Dialog with the remembered one selected.
    static void Offer(QFileDialog& Dialog);
    // Remembers the encoding of the file type selected in Dialog.
    static void Take(const QFileDialog& Dialog);
    // A page's text (CR LF line breaks) as a file in Encoding.
    static QByteArray Encode(const QString& Text, TSaveEncoding Encoding);
};
