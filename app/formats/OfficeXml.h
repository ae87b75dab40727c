#pragma once

#include <QString>
#include <QStringView>
#include <QXmlStreamReader>

// What the readers of both word processor formats share about their XML.
namespace exercise::officexml {

// The texts the readers give for a document they cannot read.
QString damaged();
QString encrypted();
QString tooLarge();
QString missingText();
QString brokenXml();

// The next token; documents of both formats have no DTD, and one would only bring entities
// to expand, so it ends the reading as an error.
QXmlStreamReader::TokenType next(QXmlStreamReader &xml);

// The value of an attribute in a namespace, empty when absent.
QStringView attribute(const QXmlStreamReader &xml, QStringView ns, QStringView name);

// Without XML's whitespace (space, tab, CR, LF) at either end; other spaces stay.
QStringView trimmed(QStringView text);
bool isXmlSpace(QChar c);

// A decimal attribute value, or fallback when it is absent or no number.
int number(QStringView value, int fallback);

} // namespace exercise::officexml
