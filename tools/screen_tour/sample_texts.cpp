/*
 * Builds, once, the fixed content of the tour's sample library: five subjects, each with its
 * documents and, where it has a flashcard topic, flashcards carrying the past grades to replay.
 * Each subject comes from its own builder, which fills the aggregate's empty document and
 * flashcard lists after construction, and sample_subjects gathers them into one static list. The
 * sample library stores this list through the database, and the tour finds documents by title. The
 * list's order also feeds the seeded random choice of subject for each planned session, so
 * renaming, reordering or resizing entries changes what the screens show.
 */
#include "screen_tour/sample_texts.h"

namespace kestrova::tour {
namespace {

// Must stay first in the list: the past readings are looked up in the front subject by the titles
// "The Cell Membrane" and "Cellular Respiration", so both documents must keep these exact titles.
SampleSubject cell_biology() {
    // The two empty braces are the document and flashcard lists, filled in below, and the string
    // between them names the topic that holds the flashcards.
    SampleSubject subject{"Cell Biology", "#00d9a5", 4, {}, "Organelles", {}, 5};
    // Study-text parts are joined with blank lines into one card, while pdf parts become one page
    // each, so Cellular Respiration is a three-page PDF. The trailing number is how often the
    // card's study count is raised after it is stored, here twice and once.
    subject.documents = {
        {"The Cell Membrane",
         "study_text",
         {"Every living cell is enclosed by a thin boundary, the plasma membrane, which "
          "separates the watery interior of the cell from the watery world outside. It is "
          "barely eight nanometres thick, yet it decides what may enter and what must stay "
          "out.",
          "The membrane is built from a double layer of phospholipids. Each molecule has a "
          "head that is drawn to water and two fatty tails that avoid it, so the molecules "
          "arrange themselves tail to tail, heads facing outward. Cholesterol is tucked "
          "between the tails and keeps the layer from becoming too stiff in the cold or too "
          "fluid in the warmth.",
          "Proteins float in this fluid layer like icebergs in a sea. Some span the whole "
          "membrane and form channels through which particular ions can pass; others act as "
          "pumps that spend energy to move substances against their gradient. Sugar chains "
          "attached to the outer surface let cells recognise one another.",
          "Small uncharged molecules such as oxygen and carbon dioxide slip through the "
          "membrane by simple diffusion. Water crosses by osmosis, often helped by "
          "channels called aquaporins. Larger or charged particles need a carrier, and the "
          "largest are taken in by endocytosis, in which the membrane folds around them "
          "and pinches off as a vesicle."},
         2},
        {"Cellular Respiration",
         "pdf",
         {"Cellular respiration is the set of reactions by which a cell releases the energy "
          "stored in glucose and captures it in molecules of ATP. The overall change can be "
          "written simply: glucose and oxygen become carbon dioxide and water, and energy "
          "is set free. In the cell, however, this happens in many small steps, so that the "
          "energy can be caught a little at a time instead of escaping as heat.",
          "The first stage, glycolysis, takes place in the cytoplasm and needs no oxygen. "
          "One molecule of glucose, with six carbon atoms, is split into two molecules of "
          "pyruvate with three carbons each. The cell invests two ATP to start the process "
          "and recovers four, a net gain of two, together with two molecules of the "
          "electron carrier NADH.",
          "When oxygen is present, pyruvate enters the mitochondrion and is broken down in "
          "the citric acid cycle. Its carbon atoms leave as carbon dioxide, and the "
          "electrons removed from it are loaded onto NADH and FADH2. Most of the energy is "
          "released in the last stage, the electron transport chain on the inner membrane, "
          "where the flow of electrons to oxygen drives the synthesis of about thirty ATP."},
         1},
    };
    // Each flashcard holds a question, answer, key points and grades as pairs of days before today
    // and quality. Here {{14, 4}, {13, 4}, {6, 3}} replays grades of 4, 4 and 3 at 8:00 on those
    // three days. Cards with no grades are never reviewed in the history, and empty key points are
    // stored as none rather than as an empty list.
    subject.flashcards = {
        {"What does the mitochondrion do?",
         "It carries out aerobic respiration and makes most of the cell's ATP.",
         {"Site of aerobic respiration", "Produces most of the cell's ATP",
          "Has its own DNA and ribosomes"},
         {}},
        {"What is the role of the ribosome?",
         "It reads messenger RNA and joins amino acids into a protein chain.",
         {"Translates messenger RNA", "Links amino acids by peptide bonds"},
         {}},
        {"What is the Golgi apparatus for?",
         "It modifies, sorts and packages proteins for secretion or delivery.",
         {"Modifies proteins", "Packages them into vesicles"},
         {{1, 4}}},
        {"How do rough and smooth endoplasmic reticulum differ?",
         "Rough ER carries ribosomes and makes proteins; smooth ER makes lipids and "
         "detoxifies.",
         {},
         {{9, 4}, {8, 4}}},
        {"What do lysosomes contain?",
         "Digestive enzymes that break down worn-out organelles and engulfed particles.",
         {},
         {{3, 5}, {2, 5}}},
        {"What does the nucleus hold?",
         "The cell's chromosomes; it controls gene expression and DNA replication.",
         {"Holds the DNA", "Surrounded by a double membrane"},
         {{14, 4}, {13, 4}, {6, 3}}},
    };
    return subject;
}

// One study text and one three-page PDF, neither of which the history's readings touch, since
// readings only look in the first subject.
SampleSubject european_history() {
    SampleSubject subject{"European History", "#e67e22", 3, {}, "Nineteenth Century", {}, 3};
    subject.documents = {
        {"The Congress of Vienna",
         "study_text",
         {"After the defeat of Napoleon in 1814, the great powers of Europe met in Vienna to "
          "redraw the map of a continent that had been at war for almost a quarter of a "
          "century. The congress sat from September 1814 until June 1815, and its "
          "decisions shaped European politics for the next forty years.",
          "The leading figures were Metternich of Austria, Castlereagh of Britain, Tsar "
          "Alexander of Russia, Hardenberg of Prussia and, remarkably, Talleyrand, who "
          "represented the defeated France and skilfully won it a seat among the victors.",
          "The guiding ideas were legitimacy and balance. Rulers driven out by the "
          "revolution were restored where possible, and no single state was to grow strong "
          "enough to dominate the others. France was ringed by stronger neighbours: the "
          "Netherlands absorbed the Austrian Netherlands, and Prussia gained land on the "
          "Rhine.",
          "Critics have pointed out that the settlement ignored the growing force of "
          "nationalism, yet it prevented a general European war until 1914, a record few "
          "peace treaties can match."},
         1},
        {"The Industrial Revolution in Britain",
         "pdf",
         {"Between about 1760 and 1840 the British economy changed more than it had in the "
          "previous five centuries. Work that had been done by hand in cottages moved into "
          "mills and factories, driven first by water and then by steam. Output of cotton "
          "cloth, iron and coal rose many times over.",
          "Several conditions came together. Britain had plentiful coal close to the "
          "surface, a growing population, a network of canals and later railways, and "
          "merchants with capital to invest. Inventors such as Hargreaves, Arkwright and "
          "Watt found ready buyers for machines that saved labour.",
          "The social effects were profound. Towns such as Manchester grew from a few "
          "thousand people to hundreds of thousands within two generations. Working days "
          "were long, housing was crowded and children laboured in mills, which in time "
          "led to the Factory Acts and the first laws on public health."},
         0},
    };
    // Every grade is replayed on its own day, so Talleyrand's card gets a 2 eight days back and a
    // 4 the following day, in that order.
    subject.flashcards = {
        {"When did the Congress of Vienna meet?",
         "From September 1814 to June 1815.",
         {},
         {{20, 4}, {19, 4}, {13, 4}}},
        {"Which principle guided the restoration of rulers in 1815?",
         "Legitimacy.",
         {"Legitimacy", "Balance of power"},
         {{5, 3}}},
        {"Who represented France at Vienna?", "Talleyrand.", {}, {{8, 2}, {7, 4}}},
        {"Which invention made steam power practical for factories?",
         "James Watt's separate condenser.",
         {},
         {}},
    };
    return subject;
}

SampleSubject classical_mechanics() {
    SampleSubject subject{"Classical Mechanics", "#3498db", 2, {}, "Kinematics", {}, 3};
    // The Kinematics Quiz is the document the multiple-choice shots fetch by title among type-mcq
    // cards, and its single part is the JSON list they parse. The shots rely on exactly five
    // questions: the question shot answers the first two right and the third wrong, then the
    // results shot answers the fourth right and the fifth wrong and presses next to reach the
    // results. A wrong answer picks option 0, or 1 when 0 is right, so every question needs at
    // least two options.
    subject.documents = {
        {"Newton's Laws of Motion",
         "study_text",
         {"The first law states that a body remains at rest, or keeps moving in a straight "
          "line at constant speed, unless a net force acts on it. This tendency to keep its "
          "state of motion is called inertia, and mass is its measure.",
          "The second law relates force to the change of motion: the net force on a body "
          "equals its mass times its acceleration. A force of one newton gives a mass of "
          "one kilogram an acceleration of one metre per second squared.",
          "The third law says that forces come in pairs. When one body pushes on another, "
          "the second pushes back on the first with a force of equal size in the opposite "
          "direction. The two forces act on different bodies, which is why they do not "
          "cancel."},
         3},
        {"Kinematics Quiz",
         "mcq",
         {R"([{"question": "What is the SI unit of acceleration?", "options": ["m/s", "m/s^2", "N", "kg m/s"], "correct": [1]},
{"question": "A car goes from 0 to 20 m/s in 4 s. What is its average acceleration?", "options": ["4 m/s^2", "5 m/s^2", "20 m/s^2", "80 m/s^2"], "correct": [1]},
{"question": "Which quantity is a vector?", "options": ["Speed", "Distance", "Velocity", "Time"], "correct": [2]},
{"question": "What is the slope of a position-time graph?", "options": ["Velocity", "Acceleration", "Force", "Mass"], "correct": [0]},
{"question": "A stone falls freely for 2 s. About how fast is it moving?", "options": ["10 m/s", "20 m/s", "30 m/s", "40 m/s"], "correct": [1]}])"},
         0},
    };
    // Displacement has no grades and stays unreviewed, while free-fall acceleration gets grades of
    // 4 on days 16, 15 and 9.
    subject.flashcards = {
        {"State Newton's first law.",
         "A body keeps its state of rest or uniform motion unless a net force acts on it.",
         {"Rest or uniform motion", "Changed only by a net force"},
         {{10, 5}, {9, 5}}},
        {"What is the formula of Newton's second law?", "F = m a", {}, {{2, 4}}},
        {"Define displacement.", "The change of position, with size and direction.", {}, {}},
        {"What is free-fall acceleration near the Earth?",
         "About 9.81 m/s^2.",
         {},
         {{16, 4}, {15, 4}, {9, 4}}},
    };
    return subject;
}

SampleSubject organic_chemistry() {
    SampleSubject subject{"Organic Chemistry", "#9b59b6", 1, {}, "Functional Groups", {}, 2};
    subject.documents = {
        {"Functional Groups",
         "study_text",
         {"Organic molecules are built on chains and rings of carbon, but their behaviour "
          "is set largely by small clusters of atoms attached to that skeleton. These "
          "clusters, the functional groups, react in much the same way whatever molecule "
          "carries them.",
          "Alcohols carry a hydroxyl group, an oxygen bonded to a hydrogen, which lets them "
          "form hydrogen bonds and dissolve in water when the chain is short. Carboxylic "
          "acids combine a carbonyl and a hydroxyl on the same carbon and give up a proton "
          "easily, which is what makes vinegar sour.",
          "Amines contain nitrogen and behave as weak bases. When a carboxylic acid reacts "
          "with an amine, the two join in an amide bond, the same link that holds amino "
          "acids together in proteins."},
         0},
    };
    // The ester card has key points but no grades, so it is stored with its points yet never
    // reviewed in the history.
    subject.flashcards = {
        {"Which group defines an alcohol?", "The hydroxyl group, -OH.", {}, {{4, 4}}},
        {"What forms when an acid reacts with an alcohol?",
         "An ester and water.",
         {"Ester", "Water"},
         {}},
        {"Are amines acidic or basic?", "Weakly basic.", {}, {{11, 1}, {10, 4}}},
    };
    return subject;
}

SampleSubject latin_literature() {
    // The empty topic and lack of flashcards make store_library skip creating a flashcard topic,
    // so this subject holds only its document.
    SampleSubject subject{"Latin Literature", "#e94560", 0, {}, QString(), {}, 1};
    subject.documents = {
        {"Virgil and the Aeneid",
         "study_text",
         {"Publius Vergilius Maro was born near Mantua in 70 BC and spent the last eleven "
          "years of his life on the Aeneid, an epic in twelve books that tells how the "
          "Trojan prince Aeneas escaped his burning city and founded the people from whom "
          "Rome would spring.",
          "The first six books follow the wanderings of Aeneas across the Mediterranean, "
          "including his stay in Carthage and his love for its queen, Dido. The last six "
          "tell of the war in Italy that ends with the death of the Rutulian prince Turnus.",
          "Virgil died in 19 BC before he could revise the poem and asked that it be "
          "burned. The emperor Augustus refused, and the Aeneid became the national epic "
          "of Rome and a model for poets for two thousand years."},
         0},
    };
    return subject;
}

}  // namespace

// Built on the first call and kept for the rest of the run, so the builders run once and every
// caller shares one list; C++ makes this first initialisation thread-safe.
const std::vector<SampleSubject>& sample_subjects() {
    // This order is the order of the weights behind the seeded subject choice, and Cell Biology
    // must remain at the front.
    static const std::vector<SampleSubject> subjects = {
        cell_biology(),      european_history(), classical_mechanics(),
        organic_chemistry(), latin_literature(),
    };
    // The reference stays valid for the whole run, so callers may call this repeatedly and compare
    // against front() each time.
    return subjects;
}

}  // namespace kestrova::tour
