/*
 * The month calendar of a calendar page. The page defines the locale of its language (isRtl,
 * dayNames and dayNamesShort from Sunday on, showMonthAfterYear, shortDateFormat in the
 * date-picker's notation, monthNames) and its events: start and end as "yyyy-mm-dd", days,
 * summary, description, color, and textlink and linkurl for an event with a link. The page
 * calls showCal() once it is ready; it needs jQuery, and shows the details of an event in the
 * "#modalEv" box through the modal plugin of the page's bootstrap.
 *
 * Weeks start on Monday. The "days" of an event are seven characters "1" or "0", Monday first
 * and Sunday last: an event of several days shows only on the week days marked "1". An event of
 * a single day always shows on its day, as the events editor only offers the week days for
 * events that last longer.
 *
 * Summaries, descriptions and link texts come with their markup characters as entities and
 * "<br>" for a line break; they are shown as text, with their line breaks.
 *
 * Every statement ends with a semicolon and no comment runs to the end of a line, so that the
 * script survives the removal of its line breaks.
 */
var calYear = 0;
var calMonth = 0;
var calColors = {
	"default": "", "success": 1, "warning": 1, "important": 1, "info": 1, "inverse": 1
};

function showCal() {
	var now = new Date();
	calYear = now.getFullYear();
	calMonth = now.getMonth();
	calAddStyle();
	$("#calendar").on("swipeleft", function () {
		calGo(calRtl() ? -1 : 1);
	}).on("swiperight", function () {
		calGo(calRtl() ? 1 : -1);
	});
	calDraw();
}

function calRtl() {
	return typeof isRtl != "undefined" && isRtl === true;
}

function calGo(delta) {
	calMonth += delta;
	while (calMonth < 0) {
		calMonth += 12;
		calYear--;
	}
	while (calMonth > 11) {
		calMonth -= 12;
		calYear++;
	}
	calDraw();
}

function calGoToday() {
	var now = new Date();
	calYear = now.getFullYear();
	calMonth = now.getMonth();
	calDraw();
}

function calList(name) {
	var v = window[name];
	return v && typeof v.length == "number" ? v : [];
}

/* A day as a number that sorts like the dates: 20261214. */
function calKey(y, m, d) {
	return y * 10000 + (m + 1) * 100 + d;
}

/* The key of a "yyyy-mm-dd" date, or -1 when it is none. */
function calParse(text) {
	var m = /^(\d{4})-(\d{1,2})-(\d{1,2})$/.exec(String(text == null ? "" : text));
	if (!m) {
		return -1;
	}
	return calKey(parseInt(m[1], 10), parseInt(m[2], 10) - 1, parseInt(m[3], 10));
}

function calDateOfKey(key) {
	return new Date(Math.floor(key / 10000), Math.floor(key / 100) % 100 - 1, key % 100);
}

/* The events with their days as keys, in the order of the page. */
function calEvents() {
	var list = calList("events");
	var out = [];
	for (var i = 0; i < list.length; i++) {
		var ev = list[i] || {};
		var start = calParse(ev.start);
		if (start < 0) {
			continue;
		}
		var end = calParse(ev.end);
		if (end < start) {
			end = start;
		}
		var days = String(ev.days == null ? "" : ev.days);
		if (!/^[01]{7}$/.test(days) || end == start) {
			days = "1111111";
		}
		out.push({ index: i, start: start, end: end, days: days, ev: ev });
	}
	return out;
}

/* The text of a value written with entities and "<br>": its lines as plain text. */
function calLines(value) {
	var parts = String(value == null ? "" : value).split(/<br\s*\/?>|\r\n|\r|\n/i);
	for (var i = 0; i < parts.length; i++) {
		parts[i] = calDecode(parts[i]);
	}
	return parts;
}

function calDecode(text) {
	var named = { "amp": "&", "lt": "<", "gt": ">", "quot": "\"", "apos": "'", "nbsp": "\u00a0" };
	return text.replace(/&(#[xX][0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);/g, function (all, name) {
		if (name.charAt(0) == "#") {
			var code = name.charAt(1) == "x" || name.charAt(1) == "X" ?
				parseInt(name.substring(2), 16) : parseInt(name.substring(1), 10);
			if (isNaN(code) || code < 1 || code > 0x10ffff) {
				return all;
			}
			if (code > 0xffff) {
				code -= 0x10000;
				return String.fromCharCode(0xd800 + (code >> 10), 0xdc00 + (code & 0x3ff));
			}
			return String.fromCharCode(code);
		}
		return named.hasOwnProperty(name) ? named[name] : all;
	});
}

function calText(value) {
	return calLines(value).join(" ");
}

function calPad(n) {
	return n < 10 ? "0" + n : String(n);
}

/* A date in the page's short date format: the date-picker's letters d, dd, D, DD, m, mm, M,
   MM, y, yy and quoted literal text. */
function calFormat(date) {
	var format = typeof shortDateFormat == "string" && shortDateFormat != "" ?
		shortDateFormat : "yy-mm-dd";
	var months = calList("monthNames");
	var names = calList("dayNames");
	var shortNames = calList("dayNamesShort");
	var out = "";
	var quoted = false;
	for (var i = 0; i < format.length; i++) {
		var c = format.charAt(i);
		if (quoted) {
			if (c == "'" && format.charAt(i + 1) == "'") {
				out += "'";
				i++;
			} else if (c == "'") {
				quoted = false;
			} else {
				out += c;
			}
			continue;
		}
		var twice = format.charAt(i + 1) == c;
		if (c == "d") {
			out += twice ? calPad(date.getDate()) : date.getDate();
		} else if (c == "D") {
			out += String((twice ? names : shortNames)[date.getDay()] || "");
		} else if (c == "m") {
			out += twice ? calPad(date.getMonth() + 1) : date.getMonth() + 1;
		} else if (c == "M") {
			var month = String(months[date.getMonth()] || "");
			out += twice ? month : month.substring(0, 3);
		} else if (c == "y") {
			out += twice ? date.getFullYear() : calPad(date.getFullYear() % 100);
		} else if (c == "'") {
			if (twice) {
				out += "'";
			} else {
				quoted = true;
			}
		} else {
			out += c;
			twice = false;
		}
		if (twice) {
			i++;
		}
	}
	return out;
}

function calElement(tag, className, text) {
	var el = document.createElement(tag);
	if (className) {
		el.className = className;
	}
	if (text != null && text !== "") {
		el.appendChild(document.createTextNode(String(text)));
	}
	return el;
}

function calTitle() {
	var month = String(calList("monthNames")[calMonth] || calMonth + 1);
	var showAfter = typeof showMonthAfterYear != "undefined" && showMonthAfterYear === true;
	return showAfter ? calYear + " " + month : month + " " + calYear;
}

function calButton(className, text, action) {
	var b = calElement("button", "btn " + className, text);
	b.setAttribute("type", "button");
	$(b).on("click", function (e) {
		e.preventDefault();
		action();
	});
	return b;
}

function calNav() {
	var rtl = calRtl();
	var nav = calElement("div", "cal-bar");
	nav.appendChild(calButton("cal-prev", rtl ? "\u203a" : "\u2039", function () {
		calGo(-1);
	}));
	nav.appendChild(document.createTextNode(" "));
	nav.appendChild(calElement("strong", "cal-title", calTitle()));
	nav.appendChild(document.createTextNode(" "));
	nav.appendChild(calButton("cal-next", rtl ? "\u2039" : "\u203a", function () {
		calGo(1);
	}));
	nav.appendChild(document.createTextNode(" "));
	nav.appendChild(calButton("cal-today", calFormat(new Date()), calGoToday));
	return nav;
}

function calLabel(item) {
	var color = String(item.ev.color == null ? "" : item.ev.color);
	var a = calElement("a", "label cal-ev" + (calColors[color] === 1 ? " label-" + color : ""),
		calText(item.ev.summary));
	a.setAttribute("href", "#");
	a.setAttribute("role", "button");
	a.setAttribute("data-ev", String(item.index));
	$(a).on("click", function (e) {
		e.preventDefault();
		calOpen(item);
	});
	return a;
}

/* The month shown: a row per week, Monday first, each day with the events of that day. */
function calGrid() {
	var shortNames = calList("dayNamesShort");
	var names = calList("dayNames");
	var table = calElement("table", "table table-bordered cal-grid");
	if (calRtl()) {
		table.setAttribute("dir", "rtl");
	}
	var head = calElement("thead");
	var row = calElement("tr");
	for (var k = 0; k < 7; k++) {
		var th = calElement("th", "", shortNames[(k + 1) % 7] || "");
		th.setAttribute("title", String(names[(k + 1) % 7] || ""));
		row.appendChild(th);
	}
	head.appendChild(row);
	table.appendChild(head);

	var body = calElement("tbody");
	var events = calEvents();
	var now = new Date();
	var today = calKey(now.getFullYear(), now.getMonth(), now.getDate());
	var first = new Date(calYear, calMonth, 1);
	var count = new Date(calYear, calMonth + 1, 0).getDate();
	var lead = (first.getDay() + 6) % 7;
	row = calElement("tr");
	for (var b = 0; b < lead; b++) {
		row.appendChild(calElement("td", "cal-off"));
	}
	for (var d = 1; d <= count; d++) {
		var key = calKey(calYear, calMonth, d);
		var weekDay = (new Date(calYear, calMonth, d).getDay() + 6) % 7;
		var cell = calElement("td", "cal-day" + (key == today ? " cal-now" : ""));
		cell.setAttribute("data-day", calYear + "-" + calPad(calMonth + 1) + "-" + calPad(d));
		cell.appendChild(calElement("div", "cal-num", d));
		for (var e = 0; e < events.length; e++) {
			var item = events[e];
			if (key >= item.start && key <= item.end && item.days.charAt(weekDay) == "1") {
				cell.appendChild(calLabel(item));
			}
		}
		row.appendChild(cell);
		if (weekDay == 6) {
			body.appendChild(row);
			row = calElement("tr");
		}
	}
	if (row.childNodes.length > 0) {
		while (row.childNodes.length < 7) {
			row.appendChild(calElement("td", "cal-off"));
		}
		body.appendChild(row);
	}
	table.appendChild(body);
	return table;
}

function calDraw() {
	$(".cal-nav").each(function () {
		$(this).empty().append(calNav());
	});
	$("#calendar").empty().append(calGrid());
}

/* The details of an event in the page's box: summary, dates, description and link. */
function calOpen(item) {
	var ev = item.ev;
	var box = $("#modalEv");
	box.find(".modal-header h3").text(calText(ev.summary));
	var body = box.find(".modal-body").empty();
	var when = calFormat(calDateOfKey(item.start));
	if (item.end != item.start) {
		when += " - " + calFormat(calDateOfKey(item.end));
	}
	body.append(calElement("p", "cal-when", when));
	var lines = calLines(ev.description);
	var p = calElement("p", "cal-desc");
	for (var i = 0; i < lines.length; i++) {
		if (i > 0) {
			p.appendChild(document.createElement("br"));
		}
		p.appendChild(document.createTextNode(lines[i]));
	}
	body.append(p);
	if (ev.textlink && ev.linkurl) {
		var link = calElement("a", "btn btn-primary cal-link", calText(ev.textlink));
		link.setAttribute("href", String(ev.linkurl));
		var linkLine = calElement("p");
		linkLine.appendChild(link);
		body.append(linkLine);
	}
	if (typeof $.fn.modal == "function") {
		box.modal("show");
	} else {
		box.removeClass("hide").show();
	}
}

/* The look of the grid, added once: the page links no style sheet of its own for it. */
function calAddStyle() {
	if (document.getElementById("cal-style")) {
		return;
	}
	var css = ".cal-grid{table-layout:fixed;width:100%}" +
		".cal-grid th{text-align:center;overflow:hidden;text-overflow:ellipsis}" +
		".cal-grid td{height:5em;vertical-align:top;padding:4px}" +
		".cal-num{font-size:85%;opacity:.7}" +
		".cal-now{background:rgba(0,0,0,.06)}" +
		".cal-now .cal-num{font-weight:bold;opacity:1}" +
		".cal-ev{display:block;margin:2px 0;overflow:hidden;text-overflow:ellipsis;" +
		"white-space:nowrap}" +
		".cal-nav{margin:8px 0}" +
		".cal-title{display:inline-block;min-width:10em;font-size:120%;vertical-align:middle}" +
		".cal-desc{white-space:normal}";
	var style = document.createElement("style");
	style.id = "cal-style";
	style.setAttribute("type", "text/css");
	if (style.styleSheet) {
		style.styleSheet.cssText = css;
	} else {
		style.appendChild(document.createTextNode(css));
	}
	(document.head || document.getElementsByTagName("head")[0]).appendChild(style);
}
