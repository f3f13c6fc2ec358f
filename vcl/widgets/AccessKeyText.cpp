/*
 * Both functions scan from the left and consume each '&' together with the character after it, so
 * the second '&' of a pair is not taken for a new mark.
 */
#include "widgets/AccessKeyText.h"

QString WithoutAccessMarks(const QString& caption)
{
    QString shown;
    shown.reserve(caption.size());
    for (int i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            // "&&" leaves one '&', and a lone '&' at the end is dropped.
            ++i;
            if (i >= caption.size())
                break;
        }
        shown += caption.at(i);
    }
    return shown;
}

QChar AccessKeyOf(const QString& caption)
{
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        if (caption.at(i + 1) != QLatin1Char('&'))
            return caption.at(i + 1);
        ++i;  // "&&" is a plain '&'
    }
    return QChar();
}
