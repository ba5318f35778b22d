/*
 * Links the save dialog's file types to the encoding in the settings, using a type's position in
 * Filters as the TSaveEncoding value, and turns page text into bytes.
 */
#include "UI/Dialogs/SaveEncodingChoice.h"

#include <QFileDialog>
#include <QStringEncoder>

QStringList TSaveEncodingChoice::Filters() {
    return {tr("文本文件，UTF-8 编码(*.txt)"), tr("文本文件，UTF-16 编码，带 BOM(*.txt)")};
}

void TSaveEncodingChoice::Offer(QFileDialog& Dialog) {
    const QStringList Types = Filters();
    Dialog.setNameFilters(Types);
    Dialog.selectNameFilter(Types.value(AppConfig->SaveEncoding()));
}

void TSaveEncodingChoice::Take(const QFileDialog& Dialog) {
    const qsizetype Index = Filters().indexOf(Dialog.selectedNameFilter());
    // A filter not in the list gives -1 and leaves the remembered encoding as it is.
    if (Index >= 0)
        AppConfig->SetSaveEncoding(TSaveEncoding(Index));
}

QByteArray TSaveEncodingChoice::Encode(const QString& Text, TSaveEncoding Encoding) {
    if (Encoding == seUtf16) {
        // As the page files are: little-endian after FF FE, the text as it is.
        QStringEncoder Encoder(QStringConverter::Utf16LE);
        return QByteArray("\xFF\xFE", 2) + QByteArray(Encoder.encode(Text));
    }
    QString Lines = Text;
    // Only whole CR LF pairs shrink: "a", CR, LF, "b" becomes three bytes, while a lone CR stays.
    Lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return Lines.toUtf8();
}
