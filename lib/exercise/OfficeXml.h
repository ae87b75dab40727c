// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

// What the readers of both word processor formats share about their XML.
namespace exercise::officexml {

// The texts the readers give for a document they cannot read: the reason shown after
// "Cannot open file".
QString damaged();
QString encrypted();
QString tooLarge();
QString missingText();
QString brokenXml();
// A part that inflates far more than real documents do.
QString overCompressed();

// A part's XML handed to the reader piece by piece: given the whole part at once, the reader
// decodes all of it before the first token, which would double the memory a document takes.
class XmlPart
{
public:
    explicit XmlPart(const QByteArray &data);

    QXmlStreamReader &reader() { return m_xml; }
    bool atEnd() const { return m_xml.atEnd() || m_xml.hasError(); }
    bool hasError() const { return m_xml.hasError(); }

    // The next token. Documents of both formats have no DTD, and one would only bring
    // entities to expand, so it ends the reading as an error; so does XML that stops early.
    QXmlStreamReader::TokenType next();

private:
    QByteArray m_data;
    qsizetype m_given = 0;
    QXmlStreamReader m_xml;
};

// The value of an attribute in a namespace, empty when absent.
QStringView attribute(const QXmlStreamReader &xml, QStringView ns, QStringView name);

// Without XML's whitespace (space, tab, CR, LF) at either end; other spaces stay.
QStringView trimmed(QStringView text);
bool isXmlSpace(QChar c);

// A decimal attribute value, or fallback when it is absent or no number.
int number(QStringView value, int fallback);

} // namespace exercise::officexml
