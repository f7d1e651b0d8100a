-- Kestrova's study store. This script runs on every connect, so every statement
-- must be idempotent: tables and indexes only when missing, seed rows only when
-- missing. Columns added by later schema versions also appear here so that a new
-- file starts complete; the migrations then find their changes already present.

-- One row, written by the migration step only.
CREATE TABLE IF NOT EXISTS schema_version (
    version INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS subjects (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    color TEXT,
    priority INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS topics (
    id INTEGER PRIMARY KEY,
    subject_id INTEGER NOT NULL REFERENCES subjects(id) ON DELETE CASCADE,
    name TEXT NOT NULL,
    UNIQUE (subject_id, name)
);

CREATE TABLE IF NOT EXISTS cards (
    id INTEGER PRIMARY KEY,
    topic_id INTEGER NOT NULL REFERENCES topics(id) ON DELETE CASCADE,
    title TEXT NOT NULL DEFAULT '',
    content TEXT NOT NULL DEFAULT '',
    card_type TEXT NOT NULL DEFAULT 'concept',
    key_points TEXT DEFAULT NULL,
    easiness_factor REAL NOT NULL DEFAULT 2.5,
    interval_days INTEGER NOT NULL DEFAULT 0,
    repetitions INTEGER NOT NULL DEFAULT 0,
    next_review TEXT,
    last_review TEXT DEFAULT NULL,
    created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP,
    content_hash TEXT DEFAULT NULL,
    study_count INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS sessions (
    id INTEGER PRIMARY KEY,
    subject_id INTEGER REFERENCES subjects(id) ON DELETE CASCADE,
    topic_id INTEGER REFERENCES topics(id) ON DELETE CASCADE,
    session_type TEXT NOT NULL,
    started_at TEXT NOT NULL,
    planned_duration_minutes INTEGER NOT NULL,
    eye_tracking_enabled INTEGER NOT NULL DEFAULT FALSE,
    completed INTEGER NOT NULL DEFAULT FALSE,
    ended_at TEXT,
    actual_duration_seconds INTEGER,
    active_seconds INTEGER,
    idle_seconds INTEGER,
    focus_percentage REAL,
    distraction_count INTEGER NOT NULL DEFAULT 0,
    penalty_seconds INTEGER NOT NULL DEFAULT 0,
    output_submitted INTEGER NOT NULL DEFAULT FALSE,
    output_content TEXT,
    total_distractions INTEGER DEFAULT 0,
    avg_focus_score REAL DEFAULT 0,
    total_active_seconds INTEGER DEFAULT 0
);

-- The running session: at most one row, always with id 1.
CREATE TABLE IF NOT EXISTS active_session (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
    started_at TEXT NOT NULL,
    timer_end_at TEXT NOT NULL,
    penalty_seconds INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS recall_attempts (
    id INTEGER PRIMARY KEY,
    session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
    card_id INTEGER NOT NULL REFERENCES cards(id) ON DELETE CASCADE,
    recall_type TEXT NOT NULL,
    user_response TEXT NOT NULL,
    score REAL,
    key_points_recalled TEXT,
    key_points_missed TEXT,
    ai_feedback TEXT,
    quality_rating INTEGER,
    focus_penalty REAL,
    final_adjusted_score REAL,
    created_at TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);

-- XP and streak counters: the global row has no subject.
CREATE TABLE IF NOT EXISTS streaks (
    id INTEGER PRIMARY KEY,
    subject_id INTEGER DEFAULT NULL REFERENCES subjects(id) ON DELETE CASCADE,
    current_streak INTEGER NOT NULL DEFAULT 0,
    longest_streak INTEGER NOT NULL DEFAULT 0,
    last_study_date TEXT DEFAULT NULL,
    total_xp INTEGER NOT NULL DEFAULT 0,
    daily_xp INTEGER NOT NULL DEFAULT 0,
    daily_xp_goal INTEGER NOT NULL DEFAULT 100,
    level INTEGER NOT NULL DEFAULT 1
);

-- The daily missions.
CREATE TABLE IF NOT EXISTS habits (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL,
    description TEXT NOT NULL DEFAULT '',
    icon TEXT NOT NULL DEFAULT '',
    action_type TEXT NOT NULL,
    target_value INTEGER NOT NULL DEFAULT 1,
    current_value INTEGER NOT NULL DEFAULT 0,
    completed INTEGER NOT NULL DEFAULT 0,
    is_automated INTEGER NOT NULL DEFAULT 0,
    xp_reward INTEGER NOT NULL DEFAULT 0,
    last_reset TEXT DEFAULT NULL
);

CREATE TABLE IF NOT EXISTS blocked_items (
    id INTEGER PRIMARY KEY,
    item_type TEXT NOT NULL,
    item_value TEXT NOT NULL,
    active INTEGER NOT NULL DEFAULT TRUE
);

CREATE TABLE IF NOT EXISTS schedule (
    id INTEGER PRIMARY KEY,
    subject_id INTEGER REFERENCES subjects(id) ON DELETE CASCADE,
    topic_id INTEGER REFERENCES topics(id) ON DELETE CASCADE,
    scheduled_at TEXT NOT NULL,
    duration_minutes INTEGER NOT NULL,
    session_type TEXT NOT NULL,
    completed INTEGER NOT NULL DEFAULT FALSE,
    missed INTEGER NOT NULL DEFAULT FALSE,
    escalation_level INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS eye_tracking_events (
    id INTEGER PRIMARY KEY,
    session_id INTEGER NOT NULL REFERENCES sessions(id) ON DELETE CASCADE,
    event_type TEXT NOT NULL,
    duration_seconds REAL,
    gaze_direction TEXT,
    timestamp TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP
);

CREATE TABLE IF NOT EXISTS eye_calibration (
    id INTEGER PRIMARY KEY,
    profile_name TEXT NOT NULL UNIQUE DEFAULT 'default',
    screen_center_x REAL NOT NULL,
    screen_center_y REAL NOT NULL,
    tolerance_x REAL NOT NULL,
    tolerance_y REAL NOT NULL,
    calibrated_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS notifications (
    id INTEGER PRIMARY KEY,
    notification_type TEXT NOT NULL,
    recipient TEXT NOT NULL,
    subject TEXT NOT NULL,
    body TEXT NOT NULL,
    status TEXT NOT NULL DEFAULT 'sent'
);

-- Results per part of a long document.
CREATE TABLE IF NOT EXISTS part_study_stats (
    card_id INTEGER NOT NULL REFERENCES cards(id) ON DELETE CASCADE,
    part_index INTEGER NOT NULL,
    total_parts INTEGER NOT NULL,
    times_studied INTEGER NOT NULL DEFAULT 0,
    last_score REAL,
    average_score REAL,
    highest_score REAL,
    last_studied_at TEXT,
    UNIQUE (card_id, part_index, total_parts)
);

CREATE TABLE IF NOT EXISTS mcq_history (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    title TEXT,
    total_questions INTEGER,
    correct_answers INTEGER,
    incorrect_answers INTEGER,
    created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    questions_json TEXT
);

-- Indexes for the reads the program makes and for the cascades (every child key of
-- a cascading reference is indexed, so a delete never scans a whole table). Only
-- columns present since the first schema version are indexed here: this script also
-- runs on old files before their migrations; indexes over later columns (the
-- listing index of cards) are made by the migration step, after the migrations.
CREATE INDEX IF NOT EXISTS idx_cards_topic ON cards (topic_id);
CREATE INDEX IF NOT EXISTS idx_cards_next_review ON cards (next_review, created_at);
CREATE INDEX IF NOT EXISTS idx_sessions_started ON sessions (started_at);
CREATE INDEX IF NOT EXISTS idx_sessions_subject ON sessions (subject_id, started_at);
CREATE INDEX IF NOT EXISTS idx_sessions_topic ON sessions (topic_id);
CREATE INDEX IF NOT EXISTS idx_active_session_session ON active_session (session_id);
CREATE INDEX IF NOT EXISTS idx_recall_attempts_card ON recall_attempts (card_id, created_at);
CREATE INDEX IF NOT EXISTS idx_recall_attempts_session ON recall_attempts (session_id);
CREATE INDEX IF NOT EXISTS idx_streaks_subject ON streaks (subject_id);
CREATE INDEX IF NOT EXISTS idx_schedule_at ON schedule (scheduled_at);
CREATE INDEX IF NOT EXISTS idx_schedule_subject ON schedule (subject_id);
CREATE INDEX IF NOT EXISTS idx_schedule_topic ON schedule (topic_id);
CREATE INDEX IF NOT EXISTS idx_eye_events_session ON eye_tracking_events (session_id, event_type);
CREATE INDEX IF NOT EXISTS idx_eye_events_timestamp ON eye_tracking_events (timestamp);

-- Seeded daily missions. An automated mission is seeded only when no automated
-- mission of its action type exists (two would pay XP twice); a manual one only
-- when no mission has its name.
INSERT INTO habits (name, description, icon, action_type, target_value, is_automated, xp_reward)
SELECT 'Card Crusher', 'Review 20 flashcards', 'psychology', 'review_cards', 20, 1, 30
WHERE NOT EXISTS (SELECT 1 FROM habits WHERE is_automated = 1 AND action_type = 'review_cards');

INSERT INTO habits (name, description, icon, action_type, target_value, is_automated, xp_reward)
SELECT 'Deep Focus', 'Study 45 minutes in focus sessions', 'timer', 'focus_session_time', 45, 1, 50
WHERE NOT EXISTS (SELECT 1 FROM habits WHERE is_automated = 1 AND action_type = 'focus_session_time');

INSERT INTO habits (name, description, icon, action_type, target_value, is_automated, xp_reward)
SELECT 'Peak Focus', 'Finish a session with a score of 90% or more', 'bolt', 'peak_focus', 1, 1, 40
WHERE NOT EXISTS (SELECT 1 FROM habits WHERE is_automated = 1 AND action_type = 'peak_focus');

INSERT INTO habits (name, description, icon, action_type, target_value, is_automated, xp_reward)
SELECT 'Distraction Shield', 'Put your phone in another room before you study', 'shield', 'manual', 1, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM habits WHERE name = 'Distraction Shield');

INSERT INTO habits (name, description, icon, action_type, target_value, is_automated, xp_reward)
SELECT 'Read Ahead', 'Skim the material of your next lesson', 'book', 'manual', 1, 0, 0
WHERE NOT EXISTS (SELECT 1 FROM habits WHERE name = 'Read Ahead');
