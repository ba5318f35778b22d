#pragma once

#include <QString>

// A page of notes for the benchmarks: mixed Latin and Chinese lines (about 190 units of them,
// repeated) cut to Chars units.
inline QString SampleNoteText(qsizetype Chars) {
    const QString Block =
        QStringLiteral("Shopping: milk, bread, 3 apples (2.40 each)\r\n"
                       "周五下午三点开会，讨论下个季度的预算和人员安排。\r\n"
                       "\r\n"
                       "- reply to the landlord\tabout the heating before winter\r\n"
                       "TODO: renew passport; call the dentist on Monday\r\n");
    return Block.repeated(Chars / Block.size() + 1).left(Chars);
}
