// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace statistics::outbox {

// The outbox for the class's server, as this library writes it into statistics.sqlite and the
// classroom's uploader reads and sends it: one row a record in Table (id, uuid, kind, payload),
// the payload a JSON object whose keys are the server's columns of the same names; SentTable
// counts, by kind, what the server has taken.
inline constexpr char Table[] = "outbox";
inline constexpr char SentTable[] = "outbox_sent";

// The kinds of record, each sent to the server's table of the same name plus "es" or "s"; a
// test (a speed test) to speed_tests.
inline constexpr char PassKind[] = "pass";
inline constexpr char LineKind[] = "line";
inline constexpr char TestKind[] = "test";

// A key of the payload and the type the server reads it as.
struct Field
{
    const char *key;
    const char *serverType;
};

namespace key {
inline constexpr char Uuid[] = "uuid";
inline constexpr char FinishedAt[] = "finished_at";
inline constexpr char Exercise[] = "exercise";
inline constexpr char Lines[] = "lines";
inline constexpr char Characters[] = "characters";
inline constexpr char Keys[] = "keys";
inline constexpr char Correct[] = "correct";
inline constexpr char Errors[] = "errors";
inline constexpr char TimeMs[] = "time_ms";
inline constexpr char KeyCounts[] = "key_counts";
inline constexpr char KeyTimes[] = "key_times";
inline constexpr char Language[] = "language";
inline constexpr char Minutes[] = "minutes";
inline constexpr char Seed[] = "seed";
inline constexpr char PerMinute[] = "per_minute";
} // namespace key

// Every payload of a pass, and of a line, holds these; finished_at in milliseconds since the
// epoch, key_counts as [[expected, typed, count], …] and key_times as [[previous, character,
// bucket, count], …].
inline constexpr Field PassFields[] = {
    {key::Uuid, "uuid"},       {key::FinishedAt, "bigint"},  {key::Exercise, "text"},
    {key::Lines, "integer"},   {key::Characters, "integer"}, {key::Keys, "integer"},
    {key::Correct, "integer"}, {key::Errors, "integer"},     {key::TimeMs, "bigint"},
};
inline constexpr Field LineFields[] = {
    {key::Uuid, "uuid"},          {key::FinishedAt, "bigint"}, {key::Exercise, "text"},
    {key::Characters, "integer"}, {key::Keys, "integer"},      {key::Correct, "integer"},
    {key::TimeMs, "bigint"},      {key::KeyCounts, "jsonb"},   {key::KeyTimes, "jsonb"},
};
// A speed test's: language "ru" or "en", the text's seed, per_minute as [[correct, errors], …].
inline constexpr Field TestFields[] = {
    {key::Uuid, "uuid"},   {key::FinishedAt, "bigint"}, {key::Language, "text"},  {key::Minutes, "integer"},
    {key::Seed, "bigint"}, {key::Correct, "integer"},   {key::Errors, "integer"}, {key::PerMinute, "jsonb"},
};

} // namespace statistics::outbox
