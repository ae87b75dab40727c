// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace classroom {

// A login's password as PostgreSQL keeps it with password_encryption = scram-sha-256:
// SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>. Made here, so that the password
// itself never travels to the server, where a statement log could keep it.
QString scramVerifier(const QString &password, const QByteArray &salt, int iterations = 4096);
// With a fresh random salt of 16 bytes.
QString scramVerifier(const QString &password);

// A password for a new login: letters and digits that are not mistaken for one another when
// read from paper, drawn from the system's random source.
QString generatePassword(int length = 14);

// The text with every occurrence of the password replaced, for errors that echo what was sent.
QString withoutPassword(const QString &text, const QString &password);

} // namespace classroom
