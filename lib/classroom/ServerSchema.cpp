/*
 * Installs the class database on a PostgreSQL server and raises it to the version this program
 * knows. The SQL is kept as ordered lists, one per version; setUpServer makes the two group roles
 * the SQL names, then runs the lists the server lacks, all in one transaction, so a failure leaves
 * the server as it was. After that the server does its own bookkeeping: triggers on lines and
 * passes add each new row to the summed tables, and row-level policies choose which rows a teacher
 * or student sees.
 */
#include "ServerSchema.h"

#include "ServerConnection.h"

#include <QSqlQuery>

#include <functional>
#include <iterator>

namespace classroom {

namespace {

// Who may see what is decided by the server: every table has row-level security, and a
// teacher's or a student's rights are those of the group role. The policies find "my classes"
// and "my students" through two functions that run with the owner's rights, so that the
// policies of classes and enrolments do not refer to each other. Inside those functions
// session_user is the login that called.
const char *const SchemaVersion1[] = {
    "CREATE SCHEMA paltsekhod",
    "CREATE TABLE paltsekhod.schema_version (version integer PRIMARY KEY,"
    " applied_at timestamptz NOT NULL DEFAULT now())",
    "CREATE TABLE paltsekhod.classes (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
    " name text NOT NULL CHECK (name <> '' AND length(name) <= 100),"
    " teacher name NOT NULL DEFAULT current_user, UNIQUE (teacher, name))",
    "CREATE TABLE paltsekhod.enrolments (class_id bigint NOT NULL REFERENCES paltsekhod.classes ON DELETE CASCADE,"
    " login name NOT NULL, PRIMARY KEY (class_id, login))",
    "CREATE INDEX enrolments_by_login ON paltsekhod.enrolments (login)",
    "CREATE TABLE paltsekhod.passes (uuid uuid PRIMARY KEY, login name NOT NULL DEFAULT current_user,"
    " finished_at timestamptz NOT NULL, exercise text NOT NULL, lines integer NOT NULL CHECK (lines >= 0),"
    " characters integer NOT NULL CHECK (characters >= 0), keys integer NOT NULL CHECK (keys >= 0),"
    " correct integer NOT NULL CHECK (correct BETWEEN 0 AND keys), errors integer NOT NULL CHECK (errors >= 0),"
    " time_ms bigint NOT NULL CHECK (time_ms >= 0), received_at timestamptz NOT NULL DEFAULT now())",
    "CREATE INDEX passes_by_login ON paltsekhod.passes (login, finished_at)",
    "CREATE TABLE paltsekhod.lines (uuid uuid PRIMARY KEY, login name NOT NULL DEFAULT current_user,"
    " finished_at timestamptz NOT NULL, exercise text NOT NULL, characters integer NOT NULL CHECK (characters >= 0),"
    " keys integer NOT NULL CHECK (keys >= 0), correct integer NOT NULL CHECK (correct BETWEEN 0 AND keys),"
    " time_ms bigint NOT NULL CHECK (time_ms >= 0), key_counts jsonb NOT NULL DEFAULT '[]',"
    " key_times jsonb NOT NULL DEFAULT '[]', received_at timestamptz NOT NULL DEFAULT now())",
    "CREATE INDEX lines_by_login ON paltsekhod.lines (login, finished_at)",
    // A student's key counts and key times over all their lines, kept up to date as lines arrive.
    "CREATE TABLE paltsekhod.key_counts (login name NOT NULL, expected text NOT NULL CHECK (length(expected) = 1),"
    " typed text NOT NULL CHECK (length(typed) = 1), count bigint NOT NULL CHECK (count > 0),"
    " PRIMARY KEY (login, expected, typed))",
    "CREATE TABLE paltsekhod.key_times (login name NOT NULL, previous text NOT NULL CHECK (length(previous) <= 1),"
    " character text NOT NULL CHECK (length(character) = 1), bucket integer NOT NULL CHECK (bucket >= 0),"
    " count bigint NOT NULL CHECK (count > 0), PRIMARY KEY (login, previous, character, bucket))",
    // Each student's totals, kept up to date as passes arrive, so that the class table reads one
    // row a student instead of all their passes.
    "CREATE TABLE paltsekhod.student_totals (login name PRIMARY KEY, passes bigint NOT NULL, time_ms bigint NOT NULL,"
    " best_speed double precision NOT NULL, best_accuracy double precision NOT NULL,"
    " last_finished_at timestamptz NOT NULL, last_speed double precision NOT NULL,"
    " last_accuracy double precision NOT NULL)",
    "CREATE TABLE paltsekhod.assignments (class_id bigint PRIMARY KEY REFERENCES paltsekhod.classes ON DELETE CASCADE,"
    " exercise text NOT NULL, lines jsonb NOT NULL, target_speed integer NOT NULL CHECK (target_speed >= 0),"
    " target_accuracy integer NOT NULL CHECK (target_accuracy BETWEEN 0 AND 100),"
    " set_at timestamptz NOT NULL DEFAULT now())",

    "CREATE FUNCTION paltsekhod.my_class_ids() RETURNS SETOF bigint LANGUAGE sql STABLE SECURITY DEFINER"
    " SET search_path = pg_catalog, pg_temp AS $$"
    " SELECT id FROM paltsekhod.classes WHERE teacher = session_user"
    " UNION SELECT class_id FROM paltsekhod.enrolments WHERE login = session_user $$",
    "CREATE FUNCTION paltsekhod.taught_logins() RETURNS SETOF name LANGUAGE sql STABLE SECURITY DEFINER"
    " SET search_path = pg_catalog, pg_temp AS $$"
    " SELECT e.login FROM paltsekhod.enrolments e JOIN paltsekhod.classes c ON c.id = e.class_id"
    " WHERE c.teacher = session_user $$",

    "CREATE FUNCTION paltsekhod.add_line_keys() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER"
    " SET search_path = pg_catalog, pg_temp AS $$ BEGIN"
    " INSERT INTO paltsekhod.key_counts (login, expected, typed, count)"
    "  SELECT NEW.login, k->>0, k->>1, sum((k->>2)::bigint) FROM jsonb_array_elements(NEW.key_counts) AS k"
    "  GROUP BY 1, 2, 3 HAVING sum((k->>2)::bigint) > 0"
    "  ON CONFLICT (login, expected, typed) DO UPDATE SET count = paltsekhod.key_counts.count + excluded.count;"
    " INSERT INTO paltsekhod.key_times (login, previous, character, bucket, count)"
    "  SELECT NEW.login, k->>0, k->>1, (k->>2)::integer, sum((k->>3)::bigint) FROM jsonb_array_elements(NEW.key_times) "
    "AS k"
    "  GROUP BY 1, 2, 3, 4 HAVING sum((k->>3)::bigint) > 0"
    "  ON CONFLICT (login, previous, character, bucket) DO UPDATE SET count = paltsekhod.key_times.count + "
    "excluded.count;"
    " RETURN NULL; END $$",
    "CREATE TRIGGER lines_add_keys AFTER INSERT ON paltsekhod.lines FOR EACH ROW"
    " EXECUTE FUNCTION paltsekhod.add_line_keys()",
    // Once per statement over the rows it added: a pass the server had already is not among them.
    "CREATE FUNCTION paltsekhod.add_pass_totals() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER"
    " SET search_path = pg_catalog, pg_temp AS $$ BEGIN"
    " INSERT INTO paltsekhod.student_totals AS t (login, passes, time_ms, best_speed, best_accuracy, last_finished_at,"
    "  last_speed, last_accuracy)"
    "  SELECT login, count(*), sum(time_ms), max(speed), max(accuracy), max(finished_at),"
    "   (array_agg(speed ORDER BY finished_at DESC))[1], (array_agg(accuracy ORDER BY finished_at DESC))[1]"
    "  FROM (SELECT login, finished_at, time_ms,"
    "   CASE WHEN time_ms > 0 THEN correct * 60000.0 / time_ms ELSE 0 END AS speed,"
    "   CASE WHEN keys > 0 THEN 100.0 * correct / keys ELSE 0 END AS accuracy FROM added) AS a GROUP BY login"
    "  ON CONFLICT (login) DO UPDATE SET passes = t.passes + excluded.passes, time_ms = t.time_ms + excluded.time_ms,"
    "   best_speed = greatest(t.best_speed, excluded.best_speed),"
    "   best_accuracy = greatest(t.best_accuracy, excluded.best_accuracy),"
    "   last_speed = CASE WHEN excluded.last_finished_at >= t.last_finished_at THEN excluded.last_speed"
    "    ELSE t.last_speed END,"
    "   last_accuracy = CASE WHEN excluded.last_finished_at >= t.last_finished_at THEN excluded.last_accuracy"
    "    ELSE t.last_accuracy END,"
    "   last_finished_at = greatest(t.last_finished_at, excluded.last_finished_at);"
    " RETURN NULL; END $$",
    "CREATE TRIGGER passes_add_totals AFTER INSERT ON paltsekhod.passes REFERENCING NEW TABLE AS added"
    " FOR EACH STATEMENT EXECUTE FUNCTION paltsekhod.add_pass_totals()",

    // A teacher holds no CREATEROLE: this function, with its owner's rights, makes student
    // logins and nothing else, and only in the calling teacher's own classes. The password
    // arrives as a SCRAM verifier, never as text.
    "CREATE FUNCTION paltsekhod.add_student(class_name text, student text, verifier text) RETURNS text"
    " LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp"
    " SET password_encryption = 'scram-sha-256' AS $$"
    " DECLARE caller name := session_user; target bigint; BEGIN"
    " IF NOT EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid"
    "   JOIN pg_roles r ON r.oid = m.member WHERE g.rolname = 'paltsekhod_teachers' AND r.rolname = caller) THEN"
    "  RAISE EXCEPTION 'only teachers add students' USING ERRCODE = '42501'; END IF;"
    " IF student !~ '^[[:alnum:]_.-]{1,63}$' OR student ~* '^pg_' OR octet_length(student) > 63 THEN"
    "  RAISE EXCEPTION 'login \"%\" is not allowed', student USING ERRCODE = '22023'; END IF;"
    " IF verifier !~ '^SCRAM-SHA-256\\$[0-9]+:' THEN"
    "  RAISE EXCEPTION 'the password must come as a SCRAM-SHA-256 verifier' USING ERRCODE = '22023'; END IF;"
    " INSERT INTO paltsekhod.classes (name, teacher) VALUES (class_name, caller) ON CONFLICT (teacher, name) DO "
    "NOTHING;"
    " SELECT id INTO target FROM paltsekhod.classes WHERE teacher = caller AND name = class_name;"
    " IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = student) THEN"
    "  IF NOT EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid"
    "    JOIN pg_roles r ON r.oid = m.member WHERE g.rolname = 'paltsekhod_students' AND r.rolname = student"
    "    AND NOT r.rolsuper AND NOT r.rolcreaterole)"
    "   OR EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid"
    "    JOIN pg_roles r ON r.oid = m.member WHERE g.rolname = 'paltsekhod_teachers' AND r.rolname = student)"
    "   OR EXISTS (SELECT 1 FROM paltsekhod.enrolments e JOIN paltsekhod.classes c ON c.id = e.class_id"
    "    WHERE e.login = student AND c.teacher <> caller) THEN"
    "   RAISE EXCEPTION 'login \"%\" belongs to someone else', student USING ERRCODE = '42501'; END IF;"
    "  INSERT INTO paltsekhod.enrolments (class_id, login) VALUES (target, student) ON CONFLICT DO NOTHING;"
    "  RETURN 'exists'; END IF;"
    " EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE paltsekhod_students', student, verifier);"
    " INSERT INTO paltsekhod.enrolments (class_id, login) VALUES (target, student);"
    " RETURN 'created'; END $$",
    // Run by the administrator with their own rights (CREATEROLE).
    "CREATE FUNCTION paltsekhod.add_teacher(teacher text, verifier text) RETURNS text"
    " LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp SET password_encryption = 'scram-sha-256' AS $$ BEGIN"
    " IF teacher !~ '^[[:alnum:]_.-]{1,63}$' OR teacher ~* '^pg_' OR octet_length(teacher) > 63 THEN"
    "  RAISE EXCEPTION 'login \"%\" is not allowed', teacher USING ERRCODE = '22023'; END IF;"
    " IF verifier !~ '^SCRAM-SHA-256\\$[0-9]+:' THEN"
    "  RAISE EXCEPTION 'the password must come as a SCRAM-SHA-256 verifier' USING ERRCODE = '22023'; END IF;"
    " IF EXISTS (SELECT 1 FROM pg_roles WHERE rolname = teacher) THEN"
    "  IF EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid"
    "    JOIN pg_roles r ON r.oid = m.member WHERE g.rolname = 'paltsekhod_teachers' AND r.rolname = teacher) THEN"
    "   RETURN 'exists'; END IF;"
    "  RAISE EXCEPTION 'login \"%\" belongs to someone else', teacher USING ERRCODE = '42501'; END IF;"
    " EXECUTE format('CREATE ROLE %I LOGIN PASSWORD %L IN ROLE paltsekhod_teachers', teacher, verifier);"
    " RETURN 'created'; END $$",

    "REVOKE ALL ON ALL FUNCTIONS IN SCHEMA paltsekhod FROM PUBLIC",
    "GRANT USAGE ON SCHEMA paltsekhod TO paltsekhod_teachers, paltsekhod_students",
    "GRANT EXECUTE ON FUNCTION paltsekhod.my_class_ids(), paltsekhod.taught_logins()"
    " TO paltsekhod_teachers, paltsekhod_students",
    "GRANT EXECUTE ON FUNCTION paltsekhod.add_student(text, text, text) TO paltsekhod_teachers",

    "ALTER TABLE paltsekhod.schema_version ENABLE ROW LEVEL SECURITY",
    "CREATE POLICY everyone_reads ON paltsekhod.schema_version FOR SELECT TO paltsekhod_teachers, paltsekhod_students"
    " USING (true)",
    "GRANT SELECT ON paltsekhod.schema_version TO paltsekhod_teachers, paltsekhod_students",

    "ALTER TABLE paltsekhod.classes ENABLE ROW LEVEL SECURITY",
    "CREATE POLICY teacher_reads_own ON paltsekhod.classes FOR SELECT TO paltsekhod_teachers"
    " USING (teacher = current_user)",
    "CREATE POLICY student_reads_own ON paltsekhod.classes FOR SELECT TO paltsekhod_students"
    " USING (id IN (SELECT paltsekhod.my_class_ids()))",
    "GRANT SELECT ON paltsekhod.classes TO paltsekhod_teachers, paltsekhod_students",

    "ALTER TABLE paltsekhod.enrolments ENABLE ROW LEVEL SECURITY",
    "CREATE POLICY teacher_reads_own ON paltsekhod.enrolments FOR SELECT TO paltsekhod_teachers"
    " USING (class_id IN (SELECT paltsekhod.my_class_ids()))",
    "CREATE POLICY student_reads_own ON paltsekhod.enrolments FOR SELECT TO paltsekhod_students"
    " USING (login = current_user)",
    "GRANT SELECT ON paltsekhod.enrolments TO paltsekhod_teachers, paltsekhod_students",

    "ALTER TABLE paltsekhod.passes ENABLE ROW LEVEL SECURITY",
    "CREATE POLICY student_adds_own ON paltsekhod.passes FOR INSERT TO paltsekhod_students"
    " WITH CHECK (login = current_user)",
    "CREATE POLICY student_reads_own ON paltsekhod.passes FOR SELECT TO paltsekhod_students"
    " USING (login = current_user)",
    "CREATE POLICY teacher_reads_students ON paltsekhod.passes FOR SELECT TO paltsekhod_teachers"
    " USING (login IN (SELECT paltsekhod.taught_logins()))",
    "GRANT SELECT ON paltsekhod.passes TO paltsekhod_teachers, paltsekhod_students",
    "GRANT INSERT ON paltsekhod.passes TO paltsekhod_students",

    "ALTER TABLE paltsekhod.lines ENABLE ROW LEVEL SECURITY",
    "CREATE POLICY student_adds_own ON paltsekhod.lines FOR INSERT TO paltsekhod_students"
    " WITH CHECK (login = current_user)",
    "CREATE POLICY student_reads_own ON paltsekhod.lines FOR SELECT TO paltsekhod_students"
    " USING (login = current_user)",
    "CREATE POLICY teacher_reads_students ON paltsekhod.lines FOR SELECT TO paltsekhod_teachers"
    " USING (login IN (SELECT paltsekhod.taught_logins()))",
    "GRANT SELECT ON paltsekhod.lines TO paltsekhod_teachers, paltsekhod_students",
    "GRANT INSERT ON paltsekhod.lines TO paltsekhod_students",

    "ALTER TABLE paltsekhod.key_counts ENABLE ROW LEVEL SECURITY",
    "CREATE POLICY student_reads_own ON paltsekhod.key_counts FOR SELECT TO paltsekhod_students"
    " USING (login = current_user)",
    "CREATE POLICY teacher_reads_students ON paltsekhod.key_counts FOR SELECT TO paltsekhod_teachers"
    " USING (login IN (SELECT paltsekhod.taught_logins()))",
    "GRANT SELECT ON paltsekhod.key_counts TO paltsekhod_teachers, paltsekhod_students",

    "ALTER TABLE paltsekhod.key_times ENABLE ROW LEVEL SECURITY",
    "CREATE POLICY student_reads_own ON paltsekhod.key_times FOR SELECT TO paltsekhod_students"
    " USING (login = current_user)",
    "CREATE POLICY teacher_reads_students ON paltsekhod.key_times FOR SELECT TO paltsekhod_teachers"
    " USING (login IN (SELECT paltsekhod.taught_logins()))",
    "GRANT SELECT ON paltsekhod.key_times TO paltsekhod_teachers, paltsekhod_students",

    "ALTER TABLE paltsekhod.student_totals ENABLE ROW LEVEL SECURITY",
    "CREATE POLICY student_reads_own ON paltsekhod.student_totals FOR SELECT TO paltsekhod_students"
    " USING (login = current_user)",
    "CREATE POLICY teacher_reads_students ON paltsekhod.student_totals FOR SELECT TO paltsekhod_teachers"
    " USING (login IN (SELECT paltsekhod.taught_logins()))",
    "GRANT SELECT ON paltsekhod.student_totals TO paltsekhod_teachers, paltsekhod_students",

    "ALTER TABLE paltsekhod.assignments ENABLE ROW LEVEL SECURITY",
    "CREATE POLICY teacher_keeps_own ON paltsekhod.assignments FOR ALL TO paltsekhod_teachers"
    " USING (class_id IN (SELECT id FROM paltsekhod.classes WHERE teacher = current_user))"
    " WITH CHECK (class_id IN (SELECT id FROM paltsekhod.classes WHERE teacher = current_user))",
    "CREATE POLICY student_reads_own ON paltsekhod.assignments FOR SELECT TO paltsekhod_students"
    " USING (class_id IN (SELECT paltsekhod.my_class_ids()))",
    "GRANT SELECT, INSERT, UPDATE, DELETE ON paltsekhod.assignments TO paltsekhod_teachers",
    "GRANT SELECT ON paltsekhod.assignments TO paltsekhod_students",
};

// The statements that raise the schema by one version, as a range over a static array it does not
// own. Their order matters: tables come before the SQL functions that read them, functions before
// the policies and triggers that call them. REVOKE ALL ON ALL FUNCTIONS touches just the functions
// that exist when it runs, and PostgreSQL lets PUBLIC execute new ones by default, so a function
// added in a later step needs its own REVOKE.
struct Step
{
    const char *const *first;
    // One past the final statement, as std::end gives it; compared against, not read.
    const char *const *last;
};

// Entry i takes a server from version i to i + 1, so entry 0 builds the schema from nothing. A new
// version means a new list here and a higher SchemaVersion, with the older lists left alone: a
// server at version 1 never runs entry 0 again, so an edit there would not reach it. A later step
// that adds a summed table must also fill it from the rows already stored, because the triggers
// see new inserts only.
const Step Steps[] = {
    {std::begin(SchemaVersion1), std::end(SchemaVersion1)},
};
// setUpServer indexes Steps with each version below SchemaVersion, so a constant raised without
// its list would read past the array. This turns that into a build error.
static_assert(std::size(Steps) == SchemaVersion, "one step per schema version");

// Two answers come back: the return value says whether the server could be asked, and exists holds
// the answer. Callers check the return value first, since a failed query also leaves exists false
// and would otherwise look like a missing role.
bool roleExists(ServerConnection &connection, const char *role, bool &exists)
{
    // count(*) yields a row even when no role matches, so an invalid value can mean only that the
    // query failed, not that the role is absent. The comparison with rolname is exact, including
    // case.
    const QVariant found = connection.value(QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"),
                                            {QString::fromLatin1(role)});
    exists = found.toInt() > 0;
    return found.isValid();
}

} // namespace

// Puts a version difference into words for the user, or returns an empty string when the versions
// agree. The argument should be a version that was really read: the -1 that schemaVersion() gives
// on failure would fall through to the last message and be reported as an old schema. setUpServer
// turns that value away before it calls here.
QString schemaMismatch(int serverVersion)
{
    if (serverVersion == SchemaVersion)
        return QString();
    // Zero is tested before the general case of an older version, because with no schema at all
    // there is no version worth quoting to the administrator.
    if (serverVersion == 0)
        return QStringLiteral(
                   "На сервере класса нет схемы %1: администратору нужно выполнить paltsekhod --class-setup.")
            .arg(QLatin1String(SchemaName));
    // Here the program is what has to be updated, not the server. With SchemaVersion at 1, a
    // server at 2 gives a message that names 2 as the server's version and 1 as the program's.
    if (serverVersion > SchemaVersion)
        return QStringLiteral(
                   "Схема %1 на сервере класса версии %2, новее этой программы (версия %3): обновите программу.")
            .arg(QLatin1String(SchemaName))
            .arg(serverVersion)
            .arg(SchemaVersion);
    return QStringLiteral(
               "Схема %1 на сервере класса версии %2, старше этой программы (версия %3): администратору нужно"
               " выполнить paltsekhod --class-setup.")
        .arg(QLatin1String(SchemaName))
        .arg(serverVersion)
        .arg(SchemaVersion);
}

// Can be run again on a server that is already set up: existing roles are skipped and the step
// loop starts at the version found, so a finished server gets no changes and done comes back
// empty. The connection's login needs the right to create roles and schemas on the first run. On
// failure error carries the reason and done is empty; on success done lists what was made, in
// order.
SetupResult setUpServer(ServerConnection &connection)
{
    SetupResult result;
    const int version = connection.schemaVersion();
    // A negative version means it could not be read. Going on would use it as the starting index
    // into Steps, so this has to end here.
    if (version < 0) {
        result.error = connection.error();
        return result;
    }
    // There are no steps downwards, so a newer schema is left as it is. The added sentence, that
    // nothing was changed, holds because this check comes before the transaction and the first
    // CREATE.
    if (version > SchemaVersion) {
        result.error = schemaMismatch(version) + QStringLiteral(" Ничего не изменено.");
        return result;
    }
    // PostgreSQL can roll back CREATE ROLE, CREATE SCHEMA and the rest like ordinary inserts,
    // which is what lets the whole setup stand or fall together. If the transaction does not start
    // there is nothing to undo, so this exit does not go through failed().
    if (!connection.transaction()) {
        result.error = connection.error();
        return result;
    }
    // The one way out for failures inside the transaction. The error is copied before rollback(),
    // so that nothing the rollback does to the connection's error can replace the real reason.
    // done is cleared because the rollback undoes the work it describes. The lambda works on
    // result by reference and returns a copy, which lets each caller write return failed().
    const auto failed = [&] {
        result.error = connection.error();
        result.done.clear();
        connection.rollback();
        return result;
    };
    // The roles come before the steps because the policies and grants name them, and PostgreSQL
    // refuses a policy or grant for a role that does not exist. The SQL spells these names out, so
    // the two constants have to match that spelling.
    for (const char *role : {TeachersRole, StudentsRole}) {
        bool exists = false;
        if (!roleExists(connection, role, exists))
            return failed();
        // Roles belong to the whole PostgreSQL cluster, not to one database, so they can be there
        // already even when this database has no schema.
        if (exists)
            continue;
        // A role name is an identifier and cannot be a bound value, so it is put into the text; it
        // comes from the program's constants, not from input. It is unquoted, which PostgreSQL
        // folds to lower case, so the constants have to be lower case or roleExists would not find
        // the role afterwards. NOLOGIN makes it a pure group: people's logins join it through
        // add_student and add_teacher.
        if (!connection.execute(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(QLatin1String(role))))
            return failed();
        result.done.append(QStringLiteral("создана роль %1").arg(QLatin1String(role)));
    }
    // Starts at the version found, which is also the index of the first step still missing:
    // version 0 runs every step, and a version equal to SchemaVersion runs none.
    for (int step = version; step < SchemaVersion; ++step) {
        for (auto statement = Steps[step].first; statement != Steps[step].last; ++statement) {
            // Each array entry is sent whole. The function bodies hold semicolons between their $$
            // marks, so an entry must not be split at them. The text is read as Latin-1, so
            // statements have to stay plain ASCII; other characters from a UTF-8 source would
            // arrive garbled.
            if (!connection.execute(QString::fromLatin1(*statement)))
                return failed();
        }
        QSqlQuery record;
        // Recorded after the step's statements, because step 0 itself creates schema_version. Each
        // step adds its own row, so the table keeps the time of every upgrade, and the primary key
        // makes a second record of the same version fail and roll everything back.
        if (!connection.execute(record, QStringLiteral("INSERT INTO paltsekhod.schema_version (version) VALUES (?)"),
                                {step + 1}))
            return failed();
        // Only step 0 creates the schema, later ones update it. With two steps, an empty server
        // would report version 1 created and then an update to version 2.
        result.done.append(
            step == 0 ? QStringLiteral("создана схема %1 версии %2").arg(QLatin1String(SchemaName)).arg(step + 1)
                      : QStringLiteral("схема %1 обновлена до версии %2").arg(QLatin1String(SchemaName)).arg(step + 1));
    }
    // Until this succeeds other sessions see none of the new tables or roles. A failed commit goes
    // through failed() as well, so done never claims work the server did not keep.
    if (!connection.commit())
        return failed();
    return result;
}

} // namespace classroom
