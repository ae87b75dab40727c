// SPDX-License-Identifier: GPL-3.0-or-later
#include "OfficeXml.h"

namespace exercise::officexml {

// Supplies the messages given for unreadable documents and the XML tools their readers share.
// XmlPart keeps a part's bytes and passes them to QXmlStreamReader in pieces. Tokens must be taken
// through next(), not from the reader itself, since next() is what adds the following piece and
// refuses a DTD.
QString damaged()
{
    return QStringLiteral("Документ повреждён.");
}

QString encrypted()
{
    return QStringLiteral("Документ защищён паролем.");
}

QString tooLarge()
{
    return QStringLiteral("Текст документа слишком велик для упражнения.");
}

QString missingText()
{
    return QStringLiteral("В документе нет текста.");
}

QString brokenXml()
{
    return QStringLiteral("Разметка документа повреждена или вложена слишком глубоко.");
}

QString overCompressed()
{
    return QStringLiteral(
        "Документ сжат сильнее, чем сжимаются настоящие документы: он не читается, чтобы не занять всю память.");
}

namespace {

// A part of 150000 bytes goes in as pieces of 65536, 65536 and 18928.
constexpr qsizetype PieceSize = 64 * 1024;

} // namespace

XmlPart::XmlPart(const QByteArray &data)
    : m_data(data)
{}

QXmlStreamReader::TokenType XmlPart::next()
{
    while (true) {
        const QXmlStreamReader::TokenType token = m_xml.readNext();
        if (token == QXmlStreamReader::DTD) {
            m_xml.raiseError(QStringLiteral("a DTD is not allowed"));
            return QXmlStreamReader::Invalid;
        }
        // Running out of input is an error the reader recovers from once more data is added, so it
        // is passed on only when the whole part has been given; then the XML really stops early.
        if (token != QXmlStreamReader::Invalid || m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError
            || m_given == m_data.size()) {
            return token;
        }
        const qsizetype size = qMin(PieceSize, m_data.size() - m_given);
        // The piece points into m_data without a copy, so the member must keep those bytes alive.
        m_xml.addData(QByteArray::fromRawData(m_data.constData() + m_given, size));
        m_given += size;
    }
}

QStringView attribute(const QXmlStreamReader &xml, QStringView ns, QStringView name)
{
    // The reader keeps its attributes until the next token, so the view stays valid that long.
    for (const QXmlStreamAttribute &attribute : xml.attributes()) {
        if (attribute.name() == name && attribute.namespaceUri() == ns)
            return attribute.value();
    }
    return {};
}

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

QStringView trimmed(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isXmlSpace(text.at(begin)))
        ++begin;
    while (end > begin && isXmlSpace(text.at(end - 1)))
        --end;
    return text.sliced(begin, end - begin);
}

int number(QStringView value, int fallback)
{
    bool ok = false;
    // A value too large for an int fails here too and gives the fallback.
    const int result = value.trimmed().toInt(&ok);
    return ok ? result : fallback;
}

} // namespace exercise::officexml
