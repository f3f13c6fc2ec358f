// Puts the drawn artwork into the form description, as the form designer stores it:
//   embedart <description> <art folder> <output>
// A binary property whose braces name an art file, such as
//     Glyph.Data = {bbok.bmp}
// becomes that file's stored form in hex lines: a bitmap preceded by its 4-byte length, an icon
// as it is. Every other line is copied unchanged.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdio>

namespace {

// The designer writes 32 bytes a line, indented two more than the property.
constexpr int BytesPerLine = 32;

QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

// How the description stores the file: a bitmap carries its length, an icon does not.
QByteArray storedForm(const QString& fileName, const QByteArray& contents)
{
    if (fileName.endsWith(QLatin1String(".bmp")))
        return littleEndian32(quint32(contents.size())) + contents;
    return contents;
}

QByteArray hexBlock(const QByteArray& indent, const QByteArray& property, const QByteArray& data)
{
    QByteArray text = indent + property + " = {";
    for (int i = 0; i < data.size(); i += BytesPerLine)
        text += '\n' + indent + "  " + data.mid(i, BytesPerLine).toHex().toUpper();
    return text + '}';
}

bool fail(const char* what, const QString& name)
{
    std::fprintf(stderr, "embedart: %s %s\n", what, qPrintable(name));
    return false;
}

bool embed(const QString& descriptionPath, const QDir& art, const QString& outputPath)
{
    QFile description(descriptionPath);
    if (!description.open(QIODevice::ReadOnly))
        return fail("cannot read", descriptionPath);
    static const QRegularExpression placeholder(QStringLiteral(R"(^(\s*)([\w.]+) = \{([\w-]+\.(?:bmp|ico))\}$)"));
    QByteArray output;
    int lineNumber = 0;
    for (const QByteArray& line : description.readAll().split('\n')) {
        ++lineNumber;
        if (lineNumber > 1)
            output += '\n';
        const QRegularExpressionMatch match = placeholder.match(QString::fromLatin1(line));
        if (!match.hasMatch()) {
            output += line;
            continue;
        }
        const QString fileName = match.captured(3);
        QFile file(art.filePath(fileName));
        if (!file.open(QIODevice::ReadOnly))
            return fail("cannot read", file.fileName());
        output +=
            hexBlock(match.captured(1).toLatin1(), match.captured(2).toLatin1(), storedForm(fileName, file.readAll()));
    }
    QFile out(outputPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(output) != output.size())
        return fail("cannot write", outputPath);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: embedart <description> <art folder> <output>\n");
        return 2;
    }
    return embed(QString::fromLocal8Bit(argv[1]), QDir(QString::fromLocal8Bit(argv[2])),
                 QString::fromLocal8Bit(argv[3]))
               ? 0
               : 1;
}
