
// The check of the mailing-list forms before they post: the subscription paragraph, the
// subscribe pop-up and the unsubscribe form of the message page all call MailinglistAction()
// from their onSubmit. The messages come from the build as script strings, lines as "<br>".
var mlMsgBadAddress = ERR_BAD_EMAIL;
var mlMsgConsent = ERR_ACCEPT_PRIVACY;

// A message's words for an alert: its markup is parsed, never run.
function mlPlain(html) {
	var text = String(html).replace(/<br\s*\/?>/gi, "\n");
	if (typeof DOMParser !== "undefined") {
		var doc = new DOMParser().parseFromString("<body>" + text + "</body>", "text/html");
		return doc.body ? doc.body.textContent : text;
	}
	return text.replace(/<[^>]*>/g, "");
}

// The same rule as the server script: one address of plain characters.
function mlAddressOk(value) {
	if (/[\r\n]/.test(value) || value.length > 200)
		return false;
	return /^[A-Za-z0-9_+-][A-Za-z0-9._+-]*@[A-Za-z0-9-]+(\.[A-Za-z0-9-]+)+$/.test(value) &&
		!/\.\./.test(value) && !/\.@/.test(value);
}

// The form being sent: the one given, else the one of the submit event, else the page's first
// mailing-list form.
function mlFormOf(form) {
	if (form && form.tagName === "FORM")
		return form;
	var ev = typeof window !== "undefined" ? window.event : null;
	if (ev && ev.target && ev.target.tagName === "FORM")
		return ev.target;
	var field = document.getElementById("mlemail");
	return field ? field.form : null;
}

function MailinglistAction(form) {
	form = mlFormOf(form);
	if (!form)
		return false;
	var field = form.elements.mlemail;
	var value = field ? String(field.value).replace(/^[ \t]+|[ \t]+$/g, "") : "";
	if (!mlAddressOk(value)) {
		alert(mlPlain(mlMsgBadAddress));
		if (field && field.focus)
			field.focus();
		return false;
	}
	if (field)
		field.value = value;
	var consent = form.elements.ml_confirmed;
	if (consent && consent.type === "checkbox" && !consent.checked) {
		alert(mlPlain(mlMsgConsent));
		if (consent.focus)
			consent.focus();
		return false;
	}
	return true;
}
