// Helpers of the export tests: files in a temporary folder, and independent readers of what the
// exports write: unzip, openpyxl for workbooks, python-docx for Word documents and qpdf for
// protected copies (Debian's Python, which has the readers, not one a user may have put first).
#pragma once

#include "support/ExternalTool.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace exporttest {

inline QString systemPython()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What `unzip -t` says of the archive, and whether it passed.
inline bool unzipTest(const QString &path, QString *output = nullptr)
{
    int code = -1;
    const QString out = testsupport::runTool(QStringLiteral("unzip"), {QStringLiteral("-t"), path}, &code);
    if (output)
        *output = out;
    return code == 0;
}

// One entry of the archive as unzip extracts it.
inline QByteArray unzipEntry(const QString &path, const QString &entry)
{
    return testsupport::runTool(QStringLiteral("unzip"), {QStringLiteral("-p"), path, entry}).toUtf8();
}

inline QJsonArray runPythonReader(const char *script, const QString &path)
{
    int code = -1;
    const QString out =
        testsupport::runTool(systemPython(), {QStringLiteral("-c"), QString::fromUtf8(script), path}, &code);
    if (code != 0)
        return {};
    return QJsonDocument::fromJson(out.toUtf8()).array();
}

// The workbook's sheets as openpyxl reads them: [{"name": …, "rows": [[value or null, …], …],
// "rightToLeft": whether its view is set right to left}], rows without their trailing empty
// cells. Numbers come as JSON numbers, texts as strings.
inline QJsonArray readWorkbook(const QString &path)
{
    static const char *script = R"(
import sys, json, warnings
warnings.simplefilter("ignore")
import openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    rows = []
    for row in sheet.iter_rows(min_row=1, max_row=sheet.max_row):
        values = [cell.value for cell in row]
        while values and values[-1] is None:
            values.pop()
        rows.append(values)
    sheets.append({"name": sheet.title, "rows": rows, "rightToLeft": bool(sheet.sheet_view.rightToLeft)})
print(json.dumps(sheets))
)";
    return runPythonReader(script, path);
}

// The Word document's paragraphs as python-docx reads them: each a list of items, either a text
// {"text", "bold", "italic", "size" (points or null), "font" (or null), "color" (RRGGBB or null)},
// a tab {"text": "\t"} or a page break {"break": "page"}.
inline QJsonArray readWordDocument(const QString &path)
{
    static const char *script = R"(
import sys, json
import docx
from docx.oxml.ns import qn
document = docx.Document(sys.argv[1])
paragraphs = []
for paragraph in document.paragraphs:
    items = []
    for run in paragraph.runs:
        for child in run._r:
            if child.tag == qn("w:t"):
                color = run.font.color
                items.append({"text": child.text or "", "bold": bool(run.bold), "italic": bool(run.italic),
                              "size": run.font.size.pt if run.font.size is not None else None,
                              "font": run.font.name,
                              "color": str(color.rgb) if color is not None and color.type is not None else None})
            elif child.tag == qn("w:br") and child.get(qn("w:type")) == "page":
                items.append({"break": "page"})
            elif child.tag == qn("w:tab"):
                items.append({"text": "\t"})
    paragraphs.append(items)
print(json.dumps(paragraphs))
)";
    return runPythonReader(script, path);
}

// The document's text as python-docx reads it: paragraphs joined by line feeds, a page break as a
// form feed.
inline QString wordText(const QJsonArray &paragraphs)
{
    QStringList lines;
    for (const QJsonValue &paragraph : paragraphs) {
        QString line;
        for (const QJsonValue &item : paragraph.toArray()) {
            const QJsonObject object = item.toObject();
            line += object.contains(QStringLiteral("break"))
                        ? QStringLiteral("\f")
                        : object.value(QStringLiteral("text")).toString();
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// The words of a text: runs of letters and digits.
inline QStringList wordsOf(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]+"));
    QStringList words;
    for (auto it = word.globalMatch(text); it.hasNext();)
        words << it.next().captured();
    return words;
}

} // namespace exporttest
