// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerSchema.h"

#include "ServerConnection.h"

#include <QSqlQuery>

#include <algorithm>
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

// Version 2: what a student's own SQL may put before the teacher is what the program would
// send; logins are checked against the server's reserved words; a teacher may give a student
// of their own class a new password; an assignment is bounded and holds only what can be typed.
// Rows already on the server are kept as they are (NOT VALID).
const char *const SchemaVersion2[] = {
    "ALTER TABLE paltsekhod.passes ADD CONSTRAINT passes_typable CHECK (isfinite(finished_at)"
    " AND finished_at >= '2000-01-01' AND time_ms <= 86400000 AND length(exercise) <= 1000"
    " AND CASE WHEN time_ms > 0 THEN keys * 60000.0 <= 3000.0 * time_ms ELSE keys <= 1 END) NOT VALID",
    "ALTER TABLE paltsekhod.lines ADD CONSTRAINT lines_typable CHECK (isfinite(finished_at)"
    " AND finished_at >= '2000-01-01' AND time_ms <= 86400000 AND length(exercise) <= 1000"
    " AND CASE WHEN time_ms > 0 THEN keys * 60000.0 <= 3000.0 * time_ms ELSE keys <= 1 END"
    " AND jsonb_typeof(key_counts) = 'array' AND jsonb_typeof(key_times) = 'array'"
    " AND octet_length(key_counts::text) <= 65536 AND octet_length(key_times::text) <= 262144) NOT VALID",
    // The clock of a student's machine may be a little ahead; a row from further ahead, from
    // someone not in the students' group (the group itself included), or with key counts
    // beyond the line's keys is refused.
    "CREATE FUNCTION paltsekhod.check_typed_row() RETURNS trigger LANGUAGE plpgsql"
    " SET search_path = pg_catalog, pg_temp AS $$ BEGIN"
    " IF NEW.finished_at > now() + interval '10 minutes' THEN"
    "  RAISE EXCEPTION 'finished_at is in the future' USING ERRCODE = '23514'; END IF;"
    " IF NEW.login = 'paltsekhod_students' OR NOT EXISTS (SELECT 1 FROM pg_auth_members m"
    "   JOIN pg_roles g ON g.oid = m.roleid JOIN pg_roles r ON r.oid = m.member"
    "   WHERE g.rolname = 'paltsekhod_students' AND r.rolname = NEW.login) THEN"
    "  RAISE EXCEPTION 'login is not a student' USING ERRCODE = '42501'; END IF;"
    // An expression is planned when it first runs: passes never reach the one naming key_counts.
    " IF TG_TABLE_NAME = 'lines' THEN IF EXISTS (SELECT 1 FROM jsonb_array_elements(NEW.key_counts) k"
    "   WHERE jsonb_typeof(k) <> 'array' OR jsonb_array_length(CASE WHEN jsonb_typeof(k) = 'array' THEN k"
    "    ELSE '[]' END) <> 3 OR jsonb_typeof(k->2) IS DISTINCT FROM 'number'"
    "    OR (k->>2)::numeric NOT BETWEEN 1 AND NEW.keys)"
    "  OR EXISTS (SELECT 1 FROM jsonb_array_elements(NEW.key_times) k"
    "   WHERE jsonb_typeof(k) <> 'array' OR jsonb_array_length(CASE WHEN jsonb_typeof(k) = 'array' THEN k"
    "    ELSE '[]' END) <> 4 OR jsonb_typeof(k->2) IS DISTINCT FROM 'number'"
    "    OR jsonb_typeof(k->3) IS DISTINCT FROM 'number' OR (k->>2)::numeric NOT BETWEEN 0 AND 100000"
    "    OR (k->>3)::numeric NOT BETWEEN 1 AND NEW.keys) THEN"
    "  RAISE EXCEPTION 'key counts beyond the line' USING ERRCODE = '23514'; END IF; END IF;"
    " RETURN NEW; END $$",
    "CREATE TRIGGER passes_check BEFORE INSERT ON paltsekhod.passes FOR EACH ROW"
    " EXECUTE FUNCTION paltsekhod.check_typed_row()",
    "CREATE TRIGGER lines_check BEFORE INSERT ON paltsekhod.lines FOR EACH ROW"
    " EXECUTE FUNCTION paltsekhod.check_typed_row()",
    // After SET ROLE paltsekhod_students, current_user is the group: the login must also be the
    // session's own.
    "DROP POLICY student_adds_own ON paltsekhod.passes",
    "CREATE POLICY student_adds_own ON paltsekhod.passes FOR INSERT TO paltsekhod_students"
    " WITH CHECK (login = current_user AND login = session_user)",
    "DROP POLICY student_adds_own ON paltsekhod.lines",
    "CREATE POLICY student_adds_own ON paltsekhod.lines FOR INSERT TO paltsekhod_students"
    " WITH CHECK (login = current_user AND login = session_user)",

    // A name the server reserves, a word of its SQL or one of the program's own roles is no login.
    "CREATE FUNCTION paltsekhod.login_refused(login text) RETURNS boolean LANGUAGE sql STABLE"
    " SET search_path = pg_catalog, pg_temp AS $$"
    " SELECT login !~ '^[[:alnum:]_.-]{1,63}$' OR octet_length(login) > 63 OR login ~* '^pg_'"
    " OR lower(login) IN ('public', 'none', 'current_user', 'current_role', 'session_user', 'user', 'all',"
    "  'paltsekhod_teachers', 'paltsekhod_students')"
    " OR EXISTS (SELECT 1 FROM pg_get_keywords() WHERE catcode = 'R' AND word = lower(login)) $$",
    "CREATE OR REPLACE FUNCTION paltsekhod.add_student(class_name text, student text, verifier text) RETURNS text"
    " LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp"
    " SET password_encryption = 'scram-sha-256' AS $$"
    " DECLARE caller name := session_user; target bigint; BEGIN"
    " IF NOT EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid"
    "   JOIN pg_roles r ON r.oid = m.member WHERE g.rolname = 'paltsekhod_teachers' AND r.rolname = caller) THEN"
    "  RAISE EXCEPTION 'only teachers add students' USING ERRCODE = '42501'; END IF;"
    " IF paltsekhod.login_refused(student) THEN"
    "  RAISE EXCEPTION 'login \"%\" is not allowed', student USING ERRCODE = '22023'; END IF;"
    " IF verifier !~ '^SCRAM-SHA-256\\$[0-9]+:' THEN"
    "  RAISE EXCEPTION 'the password must come as a SCRAM-SHA-256 verifier' USING ERRCODE = '22023'; END IF;"
    " IF class_name = '' OR length(class_name) > 100 THEN"
    "  RAISE EXCEPTION 'class name \"%\" is not allowed', class_name USING ERRCODE = '22023'; END IF;"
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
    "CREATE OR REPLACE FUNCTION paltsekhod.add_teacher(teacher text, verifier text) RETURNS text"
    " LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp SET password_encryption = 'scram-sha-256' AS $$ BEGIN"
    " IF paltsekhod.login_refused(teacher) THEN"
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
    // By the rules of add_student: only a student of the caller's own class, who is in no other
    // teacher's class and holds no other rights.
    "CREATE FUNCTION paltsekhod.reset_student_password(class_name text, student text, verifier text) RETURNS text"
    " LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, pg_temp"
    " SET password_encryption = 'scram-sha-256' AS $$"
    " DECLARE caller name := session_user; BEGIN"
    " IF NOT EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid"
    "   JOIN pg_roles r ON r.oid = m.member WHERE g.rolname = 'paltsekhod_teachers' AND r.rolname = caller) THEN"
    "  RAISE EXCEPTION 'only teachers reset passwords' USING ERRCODE = '42501'; END IF;"
    " IF verifier !~ '^SCRAM-SHA-256\\$[0-9]+:' THEN"
    "  RAISE EXCEPTION 'the password must come as a SCRAM-SHA-256 verifier' USING ERRCODE = '22023'; END IF;"
    " IF NOT EXISTS (SELECT 1 FROM paltsekhod.enrolments e JOIN paltsekhod.classes c ON c.id = e.class_id"
    "   WHERE e.login = student AND c.teacher = caller AND c.name = class_name)"
    "  OR EXISTS (SELECT 1 FROM paltsekhod.enrolments e JOIN paltsekhod.classes c ON c.id = e.class_id"
    "   WHERE e.login = student AND c.teacher <> caller)"
    "  OR NOT EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid"
    "   JOIN pg_roles r ON r.oid = m.member WHERE g.rolname = 'paltsekhod_students' AND r.rolname = student"
    "   AND NOT r.rolsuper AND NOT r.rolcreaterole AND NOT r.rolcreatedb AND NOT r.rolreplication"
    "   AND NOT r.rolbypassrls)"
    "  OR EXISTS (SELECT 1 FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid"
    "   JOIN pg_roles r ON r.oid = m.member WHERE g.rolname <> 'paltsekhod_students' AND r.rolname = student) THEN"
    "  RAISE EXCEPTION 'login \"%\" is not a student of class \"%\"', student, class_name"
    "   USING ERRCODE = '42501'; END IF;"
    " EXECUTE format('ALTER ROLE %I PASSWORD %L', student, verifier);"
    " RETURN 'reset'; END $$",
    "REVOKE ALL ON FUNCTION paltsekhod.check_typed_row(), paltsekhod.login_refused(text),"
    " paltsekhod.reset_student_password(text, text, text) FROM PUBLIC",
    "GRANT EXECUTE ON FUNCTION paltsekhod.reset_student_password(text, text, text) TO paltsekhod_teachers",

    // The bounds of an assignment, as the program's own: AssignmentLimits.h.
    "ALTER TABLE paltsekhod.assignments ADD CONSTRAINT assignments_bounded CHECK (jsonb_typeof(lines) = 'array'"
    " AND jsonb_array_length(lines) <= 2000 AND octet_length(lines::text) <= 1048576"
    " AND exercise <> '' AND length(exercise) <= 255 AND target_speed <= 3000) NOT VALID",
    "CREATE FUNCTION paltsekhod.check_assignment() RETURNS trigger LANGUAGE plpgsql"
    " SET search_path = pg_catalog, pg_temp AS $$ BEGIN"
    " IF NEW.exercise ~ '[\\x01-\\x1f\\x7f-\\x9f\\u200b-\\u200f\\u202a-\\u202e\\u2060-\\u2064\\u2066-\\u2069\\ufeff]'"
    "  OR EXISTS (SELECT 1 FROM jsonb_array_elements(NEW.lines) l WHERE jsonb_typeof(l) <> 'string'"
    "   OR length(l #>> '{}') > 1000"
    "   OR (l #>> '{}') ~ '[\\x01-\\x08\\x0a-\\x1f\\x7f-\\x9f\\u200b-\\u200f\\u202a-\\u202e\\u2060-\\u2064"
    "\\u2066-\\u2069\\ufeff]') THEN"
    "  RAISE EXCEPTION 'the assignment holds what cannot be typed' USING ERRCODE = '23514'; END IF;"
    " RETURN NEW; END $$",
    "CREATE TRIGGER assignments_check BEFORE INSERT OR UPDATE ON paltsekhod.assignments FOR EACH ROW"
    " EXECUTE FUNCTION paltsekhod.check_assignment()",
    "REVOKE ALL ON FUNCTION paltsekhod.check_assignment() FROM PUBLIC",
};

// Version 3: the speed tests, sent as passes are and held to the same rules: only the student's
// own, what a person could type (at most 3,000 correct keys a minute), nothing from the future.
const char *const SchemaVersion3[] = {
    "CREATE TABLE paltsekhod.speed_tests (uuid uuid PRIMARY KEY, login name NOT NULL DEFAULT current_user,"
    " finished_at timestamptz NOT NULL CHECK (isfinite(finished_at) AND finished_at >= '2000-01-01'),"
    " language text NOT NULL CHECK (language IN ('ru', 'en')),"
    " minutes integer NOT NULL CHECK (minutes BETWEEN 1 AND 60), seed bigint NOT NULL CHECK (seed >= 0),"
    " correct integer NOT NULL CHECK (correct >= 0), errors integer NOT NULL CHECK (errors >= 0),"
    " per_minute jsonb NOT NULL DEFAULT '[]' CHECK (jsonb_typeof(per_minute) = 'array'"
    "  AND jsonb_array_length(per_minute) <= 60), received_at timestamptz NOT NULL DEFAULT now(),"
    " CHECK (correct + errors <= 3000 * minutes))",
    "CREATE INDEX speed_tests_by_login ON paltsekhod.speed_tests (login, finished_at)",
    "CREATE TRIGGER speed_tests_check BEFORE INSERT ON paltsekhod.speed_tests FOR EACH ROW"
    " EXECUTE FUNCTION paltsekhod.check_typed_row()",
    "ALTER TABLE paltsekhod.speed_tests ENABLE ROW LEVEL SECURITY",
    "CREATE POLICY student_adds_own ON paltsekhod.speed_tests FOR INSERT TO paltsekhod_students"
    " WITH CHECK (login = current_user AND login = session_user)",
    "CREATE POLICY student_reads_own ON paltsekhod.speed_tests FOR SELECT TO paltsekhod_students"
    " USING (login = current_user)",
    "CREATE POLICY teacher_reads_students ON paltsekhod.speed_tests FOR SELECT TO paltsekhod_teachers"
    " USING (login IN (SELECT paltsekhod.taught_logins()))",
    "GRANT SELECT ON paltsekhod.speed_tests TO paltsekhod_teachers, paltsekhod_students",
    "GRANT INSERT ON paltsekhod.speed_tests TO paltsekhod_students",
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

const Step Steps[] = {
    {std::begin(SchemaVersion1), std::end(SchemaVersion1)},
    {std::begin(SchemaVersion2), std::end(SchemaVersion2)},
    {std::begin(SchemaVersion3), std::end(SchemaVersion3)},
};
// setUpServer indexes Steps with each version below SchemaVersion, so a constant raised without
// its list would read past the array. This turns that into a build error.
static_assert(std::size(Steps) == SchemaVersion, "one step per schema version");

outcome::Result<bool> roleExists(ServerConnection &connection, const char *role)
{
    const outcome::Result<QVariant> found = connection.value(
        QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = ?"), {QString::fromLatin1(role)});
    if (!found)
        return found.failedAs<bool>();
    return found->toInt() > 0;
}

} // namespace

outcome::Result<> checkSchemaVersion(int serverVersion)
{
    if (serverVersion == SchemaVersion)
        return outcome::Result<>::done();
    if (serverVersion == 0)
        return outcome::Result<>::failed(
            QStringLiteral("На сервере класса нет схемы %1: администратору нужно выполнить paltsekhod --class-setup.")
                .arg(QLatin1String(SchemaName)));
    if (serverVersion > SchemaVersion)
        return outcome::Result<>::failed(
            QStringLiteral(
                "Схема %1 на сервере класса версии %2, новее этой программы (версия %3): обновите программу.")
                .arg(QLatin1String(SchemaName))
                .arg(serverVersion)
                .arg(SchemaVersion));
    return outcome::Result<>::failed(
        QStringLiteral("Схема %1 на сервере класса версии %2, старше этой программы (версия %3): администратору нужно"
                       " выполнить paltsekhod --class-setup.")
            .arg(QLatin1String(SchemaName))
            .arg(serverVersion)
            .arg(SchemaVersion));
}

outcome::Result<QStringList> setUpServer(ServerConnection &connection, int upToVersion)
{
    using SetUp = outcome::Result<QStringList>;
    const outcome::Result<int> read = connection.schemaVersion();
    if (!read)
        return read.failedAs<QStringList>();
    const int version = *read;
    const int target = std::clamp(upToVersion, 1, SchemaVersion);
    if (version > SchemaVersion)
        return SetUp::failed(checkSchemaVersion(version).error() + QStringLiteral(" Ничего не изменено."));
    if (const outcome::Result<> begun = connection.transaction(); !begun)
        return begun.failedAs<QStringList>();
    QStringList done;
    const auto failed = [&](const QString &error) {
        connection.rollback();
        return SetUp::failed(error);
    };
    for (const char *role : {TeachersRole, StudentsRole}) {
        const outcome::Result<bool> exists = roleExists(connection, role);
        if (!exists)
            return failed(exists.error());
        if (*exists)
            continue;
        if (const outcome::Result<> made = connection.execute(
                QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(QLatin1String(role)));
            !made)
            return failed(made.error());
        done.append(QStringLiteral("создана роль %1").arg(QLatin1String(role)));
    }
    for (int step = version; step < target; ++step) {
        for (auto statement = Steps[step].first; statement != Steps[step].last; ++statement) {
            if (const outcome::Result<> made = connection.execute(QString::fromLatin1(*statement)); !made)
                return failed(made.error());
        }
        QSqlQuery record;
        if (const outcome::Result<> noted = connection.execute(
                record, QStringLiteral("INSERT INTO paltsekhod.schema_version (version) VALUES (?)"), {step + 1});
            !noted)
            return failed(noted.error());
    }
    // One line for all the steps taken.
    if (version < target)
        done.append(version == 0
                        ? QStringLiteral("создана схема %1 версии %2").arg(QLatin1String(SchemaName)).arg(target)
                        : QStringLiteral("схема %1 обновлена до версии %2").arg(QLatin1String(SchemaName)).arg(target));
    if (const outcome::Result<> committed = connection.commit(); !committed)
        return failed(committed.error());
    return done;
}

} // namespace classroom
