
// The page side of the polls: sends the visitor's vote to the poll's server script and draws the
// result as bars. The definitions above come from the build: the messages, the colours, and per
// poll its question (POLL_TITLES, as markup) and whether the browser remembers the vote
// (POLL_COOKIES). A page may hold several polls: every function takes the poll's id, and
// pollUID (the page's last poll) stands in when none is given.

function pollPlain(html) {
	// Site messages may carry markup; an alert or a text node shows their words only. A parsed
	// document runs no script and loads nothing.
	var text = String(html === undefined || html === null ? "" : html).replace(/<br\s*\/?>/gi, "\n");
	if (typeof DOMParser !== "undefined") {
		var doc = new DOMParser().parseFromString("<body>" + text + "</body>", "text/html");
		return doc.body ? doc.body.textContent : text;
	}
	return text.replace(/<[^>]*>/g, "");
}

function pollForm(uid) {
	var forms = document.getElementsByTagName("form");
	for (var i = 0; i < forms.length; i++) {
		if (forms[i].id === "poll" + uid)
			return forms[i];
	}
	return null;
}

function pollCookieName(uid) {
	return "vote_" + uid;
}

function pollReadCookie(uid) {
	var name = encodeURIComponent(pollCookieName(uid)) + "=";
	var parts = document.cookie ? document.cookie.split(";") : [];
	for (var i = 0; i < parts.length; i++) {
		var part = parts[i].replace(/^\s+/, "");
		if (part.indexOf(name) === 0)
			return decodeURIComponent(part.substring(name.length));
	}
	return "";
}

function pollRemember(uid, code) {
	if (!POLL_COOKIES[uid])
		return;
	// The whole site sees the cookie, the server script included, for a year.
	document.cookie = encodeURIComponent(pollCookieName(uid)) + "=" + encodeURIComponent(code) +
		"; path=/; max-age=31536000; SameSite=Lax";
}

function pollAddress(form) {
	return form.getAttribute("action");
}

// Draws a result ({uid, title, total, votes, options: [[code, text, votes], ...]}) in place of
// the poll's form. Texts go in as text nodes.
function pollDraw(form, result, voted) {
	var $form = $(form);
	var $box = $form.siblings(".poll-results");
	if ($box.length === 0) {
		$box = $("<div class=\"poll-results\" role=\"status\"></div>");
		$form.after($box);
	}
	$box.empty().css("text-align", POLL_LEFT_ALIGN);
	var total = result.votes > 0 ? result.votes : 0;
	for (var i = 0; i < result.options.length; i++) {
		var row = result.options[i];
		var votes = row[OPT_VOTES];
		var percent = total > 0 ? Math.round(100 * votes / total) : 0;
		var $row = $("<div class=\"poll-option\"></div>");
		var $label = $("<div class=\"poll-label\"></div>");
		$label.append($("<span class=\"poll-text\"></span>").text(row[OPT_TITLE]));
		$label.append(document.createTextNode(" "));
		$label.append($("<span class=\"poll-count\"></span>").text(votes + " (" + percent + "%)"));
		var color = row[OPT_ID] === voted ? POLL_VISITOR_VOTE_COLOR : POLL_DEFAULT_VOTE_COLOR;
		var $bar = $("<div class=\"poll-bar\"></div>").css({
			"background-color": color,
			"height": "14px",
			"border-radius": "3px",
			"margin": "2px 0 10px 0",
			"width": "0"
		}).attr("data-width", Math.max(1, percent) + "%");
		if (POLL_LEFT_ALIGN === "right")
			$bar.css("margin-left", "auto");
		$row.append($label).append($bar);
		$box.append($row);
	}
	if (POLL_SHOW_TOTAL_VOTES) {
		$box.append($("<div class=\"poll-total\"></div>").text(pollPlain(POLL_TOTAL_VOTES) + " " + total));
	}
	$form.hide();
	pollAnimateResults();
	return false;
}

// Widens the bars of every drawn result to their share.
function pollAnimateResults() {
	var speed = POLL_FADING;
	if (/^\d+$/.test(String(speed)))
		speed = parseInt(speed, 10);
	$(".poll-results .poll-bar, #poll-results .poll-bar").each(function () {
		var $bar = $(this);
		var width = $bar.attr("data-width");
		if (!width)
			return;
		$bar.removeAttr("data-width");
		if ($.fn.animate && speed !== "" && speed !== "none")
			$bar.animate({ width: width }, speed);
		else
			$bar.css("width", width);
	});
}

function pollFetch(form, uid, data, method) {
	var address = pollAddress(form);
	if (!address)
		return;
	$.ajax({
		url: address,
		type: method,
		data: data,
		dataType: "json",
		cache: false
	}).done(function (result) {
		if (!result || !result.options)
			return;
		if (result.voted)
			pollRemember(uid, result.voted);
		pollDraw(form, result, result.voted || pollReadCookie(uid));
	});
}

// The result of a poll without voting (the "view result" button, and a browser that voted).
function pollShowResults(uid) {
	if (uid === undefined || uid === null || typeof uid === "object")
		uid = pollUID;
	if (POLL_PREVIEW_MODE) {
		alert(pollPlain(POLL_PREVIEW_MSG));
		return false;
	}
	var form = pollForm(uid);
	if (form)
		pollFetch(form, uid, { uid: uid, format: "json" }, "GET");
	return false;
}

// The submit handler of a poll's form.
function pollFormProcess(event) {
	if (event && event.preventDefault)
		event.preventDefault();
	var form = this && this.tagName === "FORM" ? this : pollForm(pollUID);
	if (!form)
		return false;
	var uid = form.elements.uid ? form.elements.uid.value : pollUID;
	if (POLL_PREVIEW_MODE) {
		alert(pollPlain(POLL_PREVIEW_MSG));
		return false;
	}
	var choice = $(form).find("input[name=poll]:checked").val();
	if (!choice) {
		alert(pollPlain(POLL_ERR_NOVOTE));
		return false;
	}
	if (POLL_COOKIES[uid] && pollReadCookie(uid) !== "")
		return pollShowResults(uid);
	votedID = choice;
	pollFetch(form, uid, { uid: uid, poll: choice, vote: "1", format: "json" }, "POST");
	return false;
}
