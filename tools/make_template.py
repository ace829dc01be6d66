#!/usr/bin/python3
"""Writes the evaluation-sheet template "Шаблон вiдомостi.xlt" (Excel 97-2003, BIFF8).

Usage (Debian's python3-xlwt; run from anywhere):

    /usr/bin/python3 tools/make_template.py                  # resources/Шаблон вiдомостi.xlt
    /usr/bin/python3 tools/make_template.py --out FILE.xlt   # the template elsewhere
    /usr/bin/python3 tools/make_template.py --sample OUT.xls # a filled copy instead

The program reads only the active sheet of a workbook, so the evaluation sheet
("Відомість") is the first sheet and the active one; the second sheet
("Інструкція") only explains how to fill it in.

Layout of the evaluation sheet (columns counted from A = 1):

    B1            class number, 9 or 11 (digits are taken, so "9-А клас" works)
    row 2         hints for the person filling the sheet (the program skips it)
    row 3         headings; exactly three cells hold "*"
    A, B, C, D, E registration number, full name, gender (ж/ч), series, number
    F .. s-1      subject headings (s = column of the first "*")
    d .. d+p-1    DPA headings, d = s+1, p of them; the second "*" at d+p
    d+p+1, d+p+2  average on the 12-point and on the 200-point scale
    d+p+3         third "*": the program never reads this column
    e .. e+4      five electives, e = d+p+4
    e+5, e+6      distinction text for grade 9, for grade 11
    e+7, e+8      medal word, honour-certificate subjects ("*" = new printed line)
    rows 4 ..     one graduate per row; the list ends at the first empty B cell

One subject list serves both grades: a subject whose mark cell is empty prints
nothing, so a school just leaves the other grade's columns empty (or deletes them).

Rows 4..203 carry formats and borders (columns A, D, E as text, so leading
zeros survive), hence the used range of the empty template is A1:AV203.

--print-layout lists row 3 by column letter. --sample writes the same layout with three fictitious graduates (grade 11), for
tests (tests/data/fixtures/template_sample.xls) and screenshots.
"""

import argparse
import os
import sys

import xlwt

# Grade-9-only and grade-11-only subjects are interleaved so that either grade
# prints its subjects in the usual order once the other grade's cells stay empty.
SUBJECTS = [
    "Українська мова",
    "Українська література",
    "Зарубіжна література",
    "Англійська мова",
    "Історія України",
    "Всесвітня історія",
    "Громадянська освіта",       # 11
    "Основи правознавства",      # 9
    "Алгебра",                   # 9
    "Алгебра і початки*аналізу", # 11; "*" keeps the printed row short
    "Геометрія",
    "Біологія",                  # 9
    "Біологія і екологія",       # 11
    "Географія",
    "Фізика",                    # 9
    "Фізика і астрономія",       # 11
    "Хімія",
    "Інформатика",
    "Трудове навчання",          # 9
    "Технології",                # 11
    "Мистецтво",
    "Основи здоров'я",           # 9
    "Фізична культура",
    "Захист України",            # 11
]

# The headings are printed as the DPA subject names, hence plain names; the
# last one is left blank for the school's subject of choice.
DPA_SUBJECTS = [
    "Українська мова",
    "Математика",
    "Історія України",
    "Англійська мова",
    "",
]

ELECTIVES = ["Факультатив %d" % i for i in range(1, 6)]

FIRST_SUBJECT_COL = 6     # F
FIRST_PUPIL_ROW = 4
LAST_PUPIL_ROW = 203      # rows prepared with formats and borders (200 graduates)


def col_letter(col):
    """1 -> A, 27 -> AA."""
    s = ""
    while col > 0:
        col, r = divmod(col - 1, 26)
        s = chr(ord("A") + r) + s
    return s


class Layout:
    """Column numbers (1-based) as the program derives them from row 3."""

    def __init__(self, subjects, dpa):
        self.s = FIRST_SUBJECT_COL + len(subjects)
        self.d = self.s + 1
        self.p = len(dpa)
        self.star2 = self.d + self.p
        self.avg12 = self.d + self.p + 1
        self.avg200 = self.d + self.p + 2
        self.star3 = self.d + self.p + 3
        self.e = self.d + self.p + 4
        self.get9 = self.e + 5
        self.get11 = self.e + 6
        self.medal = self.e + 7
        self.award = self.e + 8
        self.last = self.award

    def headings(self, subjects, dpa):
        row = {1: "Реєстраційний номер", 2: "Прізвище, ім'я, по батькові",
               3: "Стать (ж/ч)", 4: "Серія", 5: "Номер"}
        for i, name in enumerate(subjects):
            row[FIRST_SUBJECT_COL + i] = name
        row[self.s] = "*"
        for i, name in enumerate(dpa):
            row[self.d + i] = name
        row[self.star2] = "*"
        row[self.avg12] = "Середній бал (12)"
        row[self.avg200] = "Середній бал (200)"
        row[self.star3] = "*"
        for i, name in enumerate(ELECTIVES):
            row[self.e + i] = name
        row[self.get9] = "Відзнака (9 клас)"
        row[self.get11] = "Відзнака (11 клас)"
        row[self.medal] = "Медаль"
        row[self.award] = "Похвальна грамота (предмети через *)"
        return [row.get(c, "") for c in range(1, self.last + 1)]


def check_like_reader(row3, lay):
    """Walks row 3 the way the importer does and fails loudly on any mismatch,
    so a change of the lists above can never ship a sheet the program rejects."""
    cells = [None] + row3  # 1-based
    assert cells.count("*") == 3, "row 3 must hold exactly three '*'"
    col, subjects = FIRST_SUBJECT_COL, []
    while cells[col] != "*":
        subjects.append(cells[col])
        col += 1
    assert col == lay.s
    col += 1
    d, dpa = col, []
    while cells[col] != "*":
        dpa.append(cells[col])
        col += 1
    p = len(dpa)
    assert (d, p, d + p) == (lay.d, lay.p, lay.star2)
    assert cells[d + p + 1].startswith("Середній бал (12)")
    assert cells[d + p + 2].startswith("Середній бал (200)")
    assert cells[d + p + 3] == "*"
    e = d + p + 4
    assert cells[e:e + 5] == ELECTIVES
    assert cells[e + 5] == "Відзнака (9 клас)" and cells[e + 6] == "Відзнака (11 клас)"
    assert cells[e + 7] == "Медаль" and cells[e + 8].startswith("Похвальна грамота")
    assert len(subjects) <= 24, "the standard blank holds at most 24 subjects"


# ---- styles ---------------------------------------------------------------

BORDER = ("borders: left thin, right thin, top thin, bottom thin, "
          "left_colour gray40, right_colour gray40, top_colour gray40, bottom_colour gray40;")


def xf(desc, num_format=None):
    return xlwt.easyxf(desc, num_format_str=num_format) if num_format else xlwt.easyxf(desc)


class Styles:
    def __init__(self):
        head = "font: bold on, height 180; align: wrap on, vert center, horiz center; " + BORDER
        self.class_num = xf("font: bold on, height 520, colour red; "
                            "align: horiz center, vert center;", "@")
        self.class_label = xf("font: bold on, height 220; align: horiz right, vert center;")
        self.class_note = xf("font: bold on, height 200, colour red; align: vert center;")
        self.title = xf("font: bold on, height 280; align: vert center;")
        self.hint = xf("font: height 180, colour dark_blue; align: wrap on, vert top;")
        self.hint_grey = xf("pattern: pattern solid, fore_colour gray25;")
        self.hint_dpa = xf("font: height 180, bold on, colour dark_green; "
                           "align: wrap on, vert top; pattern: pattern solid, fore_colour light_green;")
        self.head = xf(head + " pattern: pattern solid, fore_colour pale_blue;")
        # Subject and DPA names stand upright so the mark columns can stay narrow.
        self.head_subj = xf(head + " align: rotation 90; pattern: pattern solid, fore_colour pale_blue;")
        self.head_dpa = xf(head + " align: rotation 90; pattern: pattern solid, fore_colour light_green;")
        self.head_star = xf("font: bold on, height 240, colour red; align: horiz center, vert center; "
                            "pattern: pattern solid, fore_colour gray25; " + BORDER)
        self.head_award = xf(head + " pattern: pattern solid, fore_colour light_yellow;")
        # Leading zeros of registration numbers and certificate numbers must survive.
        self.text_center = xf("align: horiz center; " + BORDER, "@")
        self.name = xf("align: horiz left; " + BORDER)
        self.center = xf("align: horiz center; " + BORDER)
        self.left = xf("align: horiz left; " + BORDER)
        self.star_col = xf("pattern: pattern solid, fore_colour gray25; " + BORDER)
        self.text_col = xf("", "@")


# ---- texts ----------------------------------------------------------------

HINT_MAIN = (
    "Один випускник — один рядок, починаючи з 4-го, без порожніх рядків: список "
    "закінчується на першій порожній клітинці стовпця B. Подвійне прізвище пишіть "
    "через «_»: Петренко_Іваненко Марія Іванівна. Рядок 3 і три клітинки «*» не "
    "змінюйте. Докладно — аркуш «Інструкція»."
)
HINT_PERSON = "Стать: ж або ч. Реєстр. №, серію і номер пишіть як є — нулі попереду зберігаються."
HINT_SUBJECTS = (
    "Річні оцінки: цифрами 1–12 або зв (звільнений), на (не атестований), зар (зараховано). "
    "Предмета не було — залиште клітинку порожньою, він не друкується. Свій предмет: вставте "
    "стовпець перед першою «*» і впишіть назву в рядок 3. «*» у назві переносить решту назви "
    "на наступний рядок додатка: «Алгебра і початки*аналізу»."
)
HINT_DPA = ("ДПА. Назви з рядка 3 друкуються в додатку; "
            "у порожній заголовок впишіть предмет за вибором.")
HINT_AVG = "Середній бал числом: 10,5 і 187,3"
HINT_ELECTIVES = "Факультативи: один курс у клітинці, зліва направо."
HINT_GET9 = "Напр.: свідоцтво з відзнакою"
HINT_GET11 = "Напр.: високі"
HINT_MEDAL = "золотою або срібною"
HINT_AWARD = "Предмети в родовому відмінку, новий рядок — «*»: історії України*та географії"

INSTRUCTIONS = [
    ("Як заповнити оціночну відомість для Mirvalt 2023", True),
    ("Програма читає лише аркуш «Відомість» (перший). Його рядки 1–3 задають будову відомості.", False),
    ("", False),
    ("Клітинка B1 — номер класу: 9 або 11 (можна «9-А клас»: беруться лише цифри).", False),
    ("Рядок 2 — підказки, програма його не читає.", False),
    ("Рядок 3 — заголовки. У ньому рівно три клітинки «*»: після предметів, після ДПА і після "
     "середніх балів. Не видаляйте, не переміщуйте і не дописуйте інших «*» у цей рядок.", False),
    ("", False),
    ("Випускники — з рядка 4, по одному в рядку, без порожніх рядків: список закінчується на першій "
     "порожній клітинці стовпця B.", False),
    ("A — реєстраційний номер; B — прізвище, ім'я, по батькові; C — стать: ж або ч; D — серія; "
     "E — номер документа. Номери пишіть як є: нулі попереду зберігаються.", False),
    ("Подвійне прізвище — через «_» без пробілів: Петренко_Іваненко Марія Іванівна "
     "(у додатку буде «Петренко Іваненко»).", False),
    ("", False),
    ("Предмети — від стовпця F до першої «*». Назва з рядка 3 друкується в додатку як є. "
     "Предмета не було — залиште клітинку оцінки порожньою: рядок у додатку не друкується. "
     "Зайвий стовпець можна видалити, свій предмет — вставити стовпцем перед першою «*».", False),
    ("«*» всередині назви переносить решту назви на наступний рядок додатка: "
     "«Алгебра і початки*аналізу».", False),
    ("Оцінки: цифрами 1–12; зв — звільнений (звільнена); на — не атестований (не атестована); "
     "зар — зараховано. Програма друкує оцінки словами.", False),
    ("", False),
    ("ДПА — між першою і другою «*». Назви з рядка 3 друкуються як назви предметів ДПА; "
     "у порожній заголовок впишіть предмет за вибором. Немає ДПА — залиште клітинки порожніми.", False),
    ("Середній бал (12) і Середній бал (200) — числом з комою: 10,5 і 187,3. "
     "Порожня клітинка — бал не друкується.", False),
    ("Стовпець із третьою «*» програма не читає.", False),
    ("", False),
    ("Факультативи 1–5 — назви курсів, по одному в клітинці.", False),
    ("Відзнака (9 клас) — що одержав(ла) випускник 9 класу, напр. «свідоцтво з відзнакою».", False),
    ("Відзнака (11 клас) — слово між «За» і «досягнення у навчанні», напр. «високі».", False),
    ("Медаль — «золотою» або «срібною» (друкується перед словом «медаллю»).", False),
    ("Похвальна грамота — предмети в родовому відмінку після «За особливі досягнення у вивченні»; "
     "«*» починає новий рядок: «історії України*та географії».", False),
    ("", False),
    ("Збережіть книгу (.xls або .xlsx) і відкрийте її в програмі: "
     "«Імпортувати оціночну відомість...» (Ctrl+O).", False),
]


# ---- sample graduates (fictitious) ---------------------------------------

SAMPLE_CLASS = "11"
SAMPLE_PUPILS = [
    {
        "reg": "017", "fio": "Бондаренко Олександр Миколайович", "gender": "ч",
        "seria": "ХА", "number": "01234567",
        "marks": {"Українська мова": 10, "Українська література": 9, "Зарубіжна література": 10,
                  "Англійська мова": 11, "Історія України": 10, "Всесвітня історія": 11,
                  "Громадянська освіта": 12, "Алгебра і початки*аналізу": 10, "Геометрія": 9,
                  "Біологія і екологія": 11, "Географія": 12, "Фізика і астрономія": 10,
                  "Хімія": 9, "Інформатика": 12, "Технології": 11, "Мистецтво": 12,
                  "Фізична культура": 12, "Захист України": 11},
        "dpa": [10, 9, 11, "", ""],
        "avg12": 10.5, "avg200": 187.3,
        "electives": [], "get9": "", "get11": "", "medal": "", "award": "",
    },
    {
        "reg": "018", "fio": "Петренко_Іваненко Марія Іванівна", "gender": "ж",
        "seria": "ХА", "number": "01234568",
        "marks": {"Українська мова": 12, "Українська література": 12, "Зарубіжна література": 12,
                  "Англійська мова": 12, "Історія України": 12, "Всесвітня історія": 12,
                  "Громадянська освіта": 12, "Алгебра і початки*аналізу": 11, "Геометрія": 12,
                  "Біологія і екологія": 12, "Географія": 12, "Фізика і астрономія": 11,
                  "Хімія": 12, "Інформатика": 12, "Технології": 12, "Мистецтво": 12,
                  "Фізична культура": "зв", "Захист України": 12},
        "dpa": [12, 11, 12, 12, ""],
        "avg12": 11.9, "avg200": 198.2,
        "electives": ["Основи програмування"], "get9": "", "get11": "високі",
        "medal": "золотою", "award": "української мови*та англійської мови",
    },
    {
        "reg": "019", "fio": "Шевчук Дмитро Олегович", "gender": "ч",
        "seria": "ХА", "number": "01234569",
        "marks": {"Українська мова": 7, "Українська література": 8, "Зарубіжна література": 8,
                  "Англійська мова": 6, "Історія України": 9, "Всесвітня історія": 8,
                  "Громадянська освіта": 9, "Алгебра і початки*аналізу": 6, "Геометрія": 5,
                  "Біологія і екологія": 8, "Географія": 9, "Фізика і астрономія": 7,
                  "Хімія": 6, "Інформатика": 10, "Технології": 9, "Мистецтво": "зар",
                  "Фізична культура": 11, "Захист України": 10},
        "dpa": ["", "", "", "", ""],
        "avg12": 7.8, "avg200": 160.4,
        "electives": [], "get9": "", "get11": "", "medal": "", "award": "",
    },
]


def pupil_row(pupil, lay):
    """Values of one graduate row by column number; missing columns stay empty."""
    v = {1: pupil["reg"], 2: pupil["fio"], 3: pupil["gender"], 4: pupil["seria"], 5: pupil["number"]}
    unknown = set(pupil["marks"]) - set(SUBJECTS)
    assert not unknown, unknown
    for i, name in enumerate(SUBJECTS):
        v[FIRST_SUBJECT_COL + i] = pupil["marks"].get(name, "")
    for i, mark in enumerate(pupil["dpa"]):
        v[lay.d + i] = mark
    v[lay.avg12], v[lay.avg200] = pupil["avg12"], pupil["avg200"]
    for i, course in enumerate(pupil["electives"]):
        v[lay.e + i] = course
    v[lay.get9], v[lay.get11] = pupil["get9"], pupil["get11"]
    v[lay.medal], v[lay.award] = pupil["medal"], pupil["award"]
    return v


# ---- the workbook ---------------------------------------------------------

def column_widths(lay):
    w = {1: 14, 2: 38, 3: 7, 4: 8, 5: 11}
    for c in range(FIRST_SUBJECT_COL, lay.s):
        w[c] = 5.5
    for c in range(lay.d, lay.star2):
        w[c] = 5.5
    for c in (lay.s, lay.star2, lay.star3):
        w[c] = 3
    w[lay.avg12] = w[lay.avg200] = 9
    for c in range(lay.e, lay.e + 5):
        w[c] = 22
    w[lay.get9], w[lay.get11], w[lay.medal], w[lay.award] = 24, 14, 12, 42
    return w


def data_style(col, lay, st):
    if col in (1, 4, 5):
        return st.text_center
    if col == 2:
        return st.name
    if col in (lay.s, lay.star2, lay.star3):
        return st.star_col
    if col == 3 or FIRST_SUBJECT_COL <= col < lay.star2 or col in (lay.avg12, lay.avg200):
        return st.center
    return st.left


def build(pupils, class_text):
    lay = Layout(SUBJECTS, DPA_SUBJECTS)
    row3 = lay.headings(SUBJECTS, DPA_SUBJECTS)
    check_like_reader(row3, lay)
    st = Styles()

    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Відомість")

    for col, width in column_widths(lay).items():
        ws.col(col - 1).width = int(width * 256)
    for col in (1, 4, 5):  # cells typed below the prepared rows are text too
        ws.col(col - 1).set_style(st.text_col)

    def height(row, points):
        ws.row(row - 1).height_mismatch = True
        ws.row(row - 1).height = int(points * 20)

    # Row 1: the class.
    height(1, 36)
    ws.write(0, 0, "Клас:", st.class_label)
    ws.write(0, 1, class_text, st.class_num)
    ws.write(0, 2, "← номер класу: 9 або 11", st.class_note)
    ws.write(0, FIRST_SUBJECT_COL - 1, "Оціночна відомість випускників", st.title)

    # Row 2: hints above each group of columns (never read by the program).
    height(2, 66)
    ws.write_merge(1, 1, 0, 1, HINT_MAIN, st.hint)
    ws.write_merge(1, 1, 2, 4, HINT_PERSON, st.hint)
    ws.write_merge(1, 1, FIRST_SUBJECT_COL - 1, lay.s - 2, HINT_SUBJECTS, st.hint)
    ws.write_merge(1, 1, lay.d - 1, lay.star2 - 2, HINT_DPA, st.hint_dpa)
    ws.write_merge(1, 1, lay.avg12 - 1, lay.avg200 - 1, HINT_AVG, st.hint)
    ws.write_merge(1, 1, lay.e - 1, lay.e + 3, HINT_ELECTIVES, st.hint)
    for col in (lay.s, lay.star2, lay.star3):
        ws.write(1, col - 1, None, st.hint_grey)
    ws.write(1, lay.get9 - 1, HINT_GET9, st.hint)
    ws.write(1, lay.get11 - 1, HINT_GET11, st.hint)
    ws.write(1, lay.medal - 1, HINT_MEDAL, st.hint)
    ws.write(1, lay.award - 1, HINT_AWARD, st.hint)

    # Row 3: headings.
    height(3, 96)
    for col, text in enumerate(row3, start=1):
        if text == "*":
            style = st.head_star
        elif FIRST_SUBJECT_COL <= col < lay.s:
            style = st.head_subj
        elif lay.d <= col < lay.star2:
            style = st.head_dpa
        elif col >= lay.get9:
            style = st.head_award
        else:
            style = st.head
        ws.write(2, col - 1, text, style)

    # Graduate rows: formats and borders ready; only --sample puts values in.
    assert len(pupils) <= LAST_PUPIL_ROW - FIRST_PUPIL_ROW + 1
    for r in range(FIRST_PUPIL_ROW, LAST_PUPIL_ROW + 1):
        i = r - FIRST_PUPIL_ROW
        values = pupil_row(pupils[i], lay) if i < len(pupils) else {}
        for col in range(1, lay.last + 1):
            value = values.get(col, "")
            ws.write(r - 1, col - 1, value if value != "" else None, data_style(col, lay, st))

    # Names and the class stay in view while scrolling.
    ws.set_panes_frozen(True)
    ws.set_horz_split_pos(3)
    ws.set_vert_split_pos(2)
    ws.set_horz_split_first_visible(3)
    ws.set_vert_split_first_visible(2)

    ws.portrait = False
    ws.paper_size_code = 9  # A4
    ws.set_selected(True)
    ws.sheet_visible = True  # the "displayed sheet" flag of the sheet window

    ins = wb.add_sheet("Інструкція")
    ins.col(0).width = 90 * 256
    bold = xf("font: bold on, height 260; align: wrap on, vert top;")
    plain = xf("font: height 200; align: wrap on, vert top;")
    for r, (text, is_title) in enumerate(INSTRUCTIONS):
        ins.write(r, 0, text or None, bold if is_title else plain)
        # Spreadsheets keep the stored row height of a wrapped cell, so give each
        # paragraph room for its lines (about 80 characters fit in a line).
        lines = max(1, -(-len(text) // 80))
        ins.row(r).height_mismatch = True
        ins.row(r).height = int((lines * 13 + 4 if text else 8) * 20)
    ins.portrait = True
    ins.paper_size_code = 9  # A4
    ins.set_selected(False)

    wb.set_active_sheet(0)
    return wb, lay, row3


def default_template_path():
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    # Both letters "i" of "вiдомостi" are the Latin i: the program looks for this exact name.
    return os.path.join(repo, "resources", "Шаблон в\u0069домост\u0069.xlt")


def main():
    ap = argparse.ArgumentParser(description="Writes the evaluation-sheet template.")
    ap.add_argument("--out", help="where to write the empty template (default: resources/...)")
    ap.add_argument("--sample", metavar="OUT.xls",
                    help="write a copy filled with three fictitious graduates instead")
    ap.add_argument("--print-layout", action="store_true", help="list row 3 by column letter")
    args = ap.parse_args()

    if args.sample:
        wb, lay, row3 = build(SAMPLE_PUPILS, SAMPLE_CLASS)
        path = args.sample
    else:
        wb, lay, row3 = build([], "11")
        path = args.out or default_template_path()
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    wb.save(path)
    print("written:", path)
    if args.print_layout:
        for col, text in enumerate(row3, start=1):
            print("%-3s %2d  %s" % (col_letter(col), col, text))
        print("s=%d d=%d p=%d e=%d" % (lay.s, lay.d, lay.p, lay.e))
    return 0


if __name__ == "__main__":
    sys.exit(main())
