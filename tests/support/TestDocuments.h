// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Word processor documents made for the tests: zip archives written with libzip, holding the
// XML a test gives. No word processor is needed.
namespace testdocs {

struct ArchiveEntry
{
    QString name;
    QByteArray data;
    bool stored = false;    // deflated otherwise
    bool encrypted = false; // with the zip format's own password encryption
};

QByteArray zipArchive(const QList<ArchiveEntry> &entries);

// document.xml of a WordprocessingML body; the prefix w is bound, and so are r and mc.
QByteArray wordXml(const QString &body);
// numbering.xml and styles.xml with these elements in their root.
QByteArray wordNumberingXml(const QString &content);
QByteArray wordStylesXml(const QString &content);
// A .docx: the package with its content types and relationships around the parts.
QByteArray wordDocument(const QString &body, const QString &numbering = {}, const QString &styles = {});

// content.xml of an OpenDocument text with this office:text content and these automatic styles;
// the prefixes office, style, text, table, draw, fo and svg are bound.
QByteArray openDocumentContentXml(const QString &body, const QString &automaticStyles = {});
// styles.xml with this content in its root: office:styles, office:master-styles and so on.
QByteArray openDocumentStylesXml(const QString &content);
// A .odt: the mimetype first and stored, the manifest, the content and the styles.
QByteArray openDocumentText(const QString &body, const QString &automaticStyles = {}, const QString &styles = {});
// A flat .fodt: one XML file.
QByteArray flatOpenDocumentText(const QString &body, const QString &automaticStyles = {});

} // namespace testdocs
