// SPDX-License-Identifier: GPL-3.0-or-later
#include "Secrets.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace classroom {

namespace {

// Makes passwords, turns them into SCRAM verifiers and strikes them out of texts. The verifier
// comes from a salted, iterated hash from which two keys are derived, so the same password, salt
// and iteration count give the same text. The salt is filled in 32-bit words, so this length must
// stay a multiple of 4.
constexpr int SaltBytes = 16;

// Takes the key first, while Qt's function takes the message first.
QByteArray hmac(const QByteArray &key, const QByteArray &message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// PBKDF2 with HMAC-SHA-256 for one block of output, which is all SCRAM-SHA-256 takes.
QByteArray saltedPassword(const QByteArray &password, const QByteArray &salt, int iterations)
{
    // The block number 1 in four big-endian bytes. The length is given because the text would
    // otherwise end at its first zero byte.
    QByteArray block = hmac(password, salt + QByteArray("\x00\x00\x00\x01", 4));
    QByteArray result = block;
    // Starts at 1 because the HMAC above is the first iteration: 4096 iterations run this loop
    // 4095 times.
    for (int round = 1; round < iterations; ++round) {
        block = hmac(password, block);
        for (int i = 0; i < result.size(); ++i)
            result[i] = char(result[i] ^ block[i]);
    }
    return result;
}

} // namespace

QString scramVerifier(const QString &password, const QByteArray &salt, int iterations)
{
    // Generated passwords are plain ASCII, where SASLprep changes nothing.
    const QByteArray salted = saltedPassword(password.toUtf8(), salt, iterations);
    // Both labels are fixed by SCRAM; another spelling gives a verifier that no login matches.
    const QByteArray clientKey = hmac(salted, "Client Key");
    // Only the hash of the client key goes into the verifier, while the server key goes in as it
    // is.
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey = hmac(salted, "Server Key");
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

QString scramVerifier(const QString &password)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltBytes / int(sizeof(quint32)));
    return scramVerifier(password, salt);
}

QString generatePassword(int length)
{
    // Leaves out l, o, I, O, 0 and 1. The 56 characters left are indexed 0 to 55, as bounded()
    // excludes its limit.
    static const QLatin1String Alphabet("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    QString password;
    password.reserve(length);
    for (int i = 0; i < length; ++i)
        password.append(QLatin1Char(Alphabet[int(QRandomGenerator::system()->bounded(quint32(Alphabet.size())))]));
    return password;
}

QString withoutPassword(const QString &text, const QString &password)
{
    // Replacing an empty string would put the asterisks between all characters of the text.
    if (password.isEmpty())
        return text;
    QString result = text;
    result.replace(password, QStringLiteral("***"));
    return result;
}

} // namespace classroom
