#pragma once
// Captions with an access key: "&Cancelar" shows as Cancelar with C as its key; "&&" is a plain "&".
#include <QChar>
#include <QString>

// The caption as shown, without its access-key marks.
QString WithoutAccessMarks(const QString& caption);
// The character after the first single "&"; a null QChar when there is none.
QChar AccessKeyOf(const QString& caption);
