// Page comments: the bar under a paragraph (how many comments, and the link to post one), the
// list of its comments and the form that posts a new one. A published page reads the comments
// through the posting script of its language, since the host closes the data folder to
// browsers; a preview reads the copies the program laid beside it and never posts.
(function ($) {
  "use strict";

  var hidden = { name: HI_NAME, value: HI_VALUE };
  var texts = {
    closed: STR_COMMENTS_ARE_CLOSED,
    name: STR_YOUR_NAME,
    email: STR_YOUR_EMAIL,
    website: STR_YOUR_WEBSITE,
    text: STR_YOUR_TEXT,
    rating: STR_YOUR_RATING,
    send: STR_SEND,
    required: STR_REQNOTE,
    one: STR_1_COMMENT,
    many: STR_N_COMMENTS,
    post: STR_POST_COMMENT,
    nameEmpty: ERR_NAME_EMPTY,
    badName: ERR_BAD_NAME,
    badEmail: ERR_BAD_EMAIL,
    badUrl: ERR_BAD_URL,
    textEmpty: ERR_TEXT_EMPTY,
    tooLong: ERR_TEXT_TOOLONG,
    intro: ERR_VALUES_INCORRECT
  };
  var langExt = FML_EXT;
  var cookieName = COOKIE_NAME;
  var maxLength = MAX_COMLEN;
  var published = hidden.value !== "";
  var postUrl = langExt === ""
    ? "_iserv/blog/blog_addcom.php?paraid="
    : "_iserv/blog/blog_addcom" + langExt + ".php?paraid=";
  var styleUrl = "_iserv/blog/blog" + langExt + ".xsl";
  var ratyPath = "_scripts/raty/images/";

  var rating = false;
  var notRated = "";
  RATY_START;
  rating = true;
  notRated = RATY_NORATEDMSG;
  RATY_END;

  // Text for markup: what visitors typed never becomes markup.
  function esc(text) {
    return String(text).replace(/[&<>"']/g, function (c) {
      return { "&": "&amp;", "<": "&lt;", ">": "&gt;", '"': "&quot;", "'": "&#39;" }[c];
    });
  }

  function field(id, label, control, required) {
    return '<div class="control-group"><label class="control-label' +
      (required ? " required" : "") + '" for="' + id + '">' + label +
      (required ? " *" : "") + '</label><div class="controls">' + control + "</div></div>";
  }

  // The form of a paragraph. It is built as one text, so that the captcha of the site can be
  // added where it stands.
  function formMarkup(uid) {
    var id = esc(uid);
    var postForm = '<form class="blg-form" novalidate>' +
      '<div class="blg-errors" role="alert" hidden></div>' +
      field("blgname_" + id, texts.name,
        '<input type="text" id="blgname_' + id +
        '" name="name" maxlength="100" autocomplete="name" required>', true) +
      field("blgemail_" + id, texts.email,
        '<input type="email" id="blgemail_' + id +
        '" name="email" maxlength="254" autocomplete="email">', false) +
      field("blgweb_" + id, texts.website,
        '<input type="url" id="blgweb_' + id +
        '" name="website" maxlength="300" autocomplete="url">', false) +
      field("blgtext_" + id, texts.text,
        '<textarea id="blgtext_' + id + '" name="text" rows="5" maxlength="' + maxLength +
        '" required></textarea>', true);
    if (rating) {
      postForm += '<div class="control-group"><span class="control-label">' + texts.rating +
        '</span><div class="controls"><div class="blg-rate"></div></div></div>';
    }
    CAPTCHA_START;
    postForm += '<div class="control-group"><label class="control-label required" for="blgcap_' +
      id + '">' + CAP_PROMPT + ' *</label><div class="controls"><div id="blgcap_' + id +
      '"></div></div></div>';
    CAPTCHA_END;
    postForm += '<div class="control-group"><div class="controls">' +
      '<button type="submit" class="btn btn-primary">' + texts.send + "</button>" +
      ' <small class="blg-required">' + texts.required + "</small></div></div></form>";
    return postForm;
  }

  // The site's own picture captcha, when the page carries its script.
  var ownCaptcha = null;
  CAPTCHA_START;
  ownCaptcha = { badCode: CAP_BADCODE, missing: NO_JS_ALERT };
  CAPTCHA_END;

  function readCookie() {
    var found = null;
    $.each(document.cookie.split(";"), function (i, part) {
      var at = part.indexOf("=");
      if (at > 0 && $.trim(part.slice(0, at)) === cookieName) {
        try {
          found = JSON.parse(decodeURIComponent(part.slice(at + 1)));
        } catch (e) {
          found = null;
        }
      }
    });
    return found && typeof found === "object" ? found : {};
  }

  // The visitor's name, address and website, offered again on the next comment.
  function writeCookie(values) {
    var expires = new Date(Date.now() + 365 * 24 * 3600 * 1000).toUTCString();
    document.cookie = cookieName + "=" + encodeURIComponent(JSON.stringify(values)) +
      "; expires=" + expires + "; path=/; SameSite=Lax" +
      (location.protocol === "https:" ? "; Secure" : "");
  }

  function countLabel(count) {
    return (count === 1 ? texts.one : texts.many).replace("%n", String(count));
  }

  var styleSheet = null;
  var styleRequest = null;
  function withStyleSheet(done) {
    if (!window.XSLTProcessor) {
      done(null);
      return;
    }
    if (!styleRequest) {
      styleRequest = $.ajax({ url: styleUrl, dataType: "xml" }).done(function (xsl) {
        styleSheet = xsl;
      });
    }
    styleRequest.always(function () {
      done(styleSheet);
    });
  }

  function load(uid, done) {
    var url = published ? postUrl + encodeURIComponent(uid)
      : "_iserv/blog/data/" + encodeURIComponent(uid) + ".xml";
    $.ajax({ url: url, dataType: "xml", cache: false })
      .done(function (xml) { done(xml); })
      .fail(function () { done(null); });
  }

  function dateText(date) {
    if (date.length < 8)
      return "";
    return date.slice(0, 4) + "-" + date.slice(4, 6) + "-" + date.slice(6, 8);
  }

  // The list without the style sheet, for browsers that have no XSLT.
  function plainList(list, xml) {
    $(xml).find("comment").each(function () {
      var comment = $(this);
      var item = $('<div class="blg-comment"></div>');
      var caption = $('<div class="blg-caption"></div>');
      var date = dateText(comment.children("date").text());
      caption.append($('<span class="blg-date"></span>').text(date));
      caption.append(document.createTextNode(" "));
      caption.append($("<b></b>").text(comment.children("name").text()));
      item.append(caption);
      var score = parseInt(comment.children("rating").text(), 10);
      if (score > 0)
        item.append($('<div class="blg-stars"></div>').attr("data-score", score));
      item.append($('<div class="blg-text"></div>').text(comment.children("text").text()));
      list.append(item);
    });
  }

  function showList(list, xml) {
    withStyleSheet(function (xsl) {
      list.empty();
      if (!xml)
        return;
      var shown = false;
      if (xsl) {
        try {
          var processor = new XSLTProcessor();
          processor.importStylesheet(xsl);
          var fragment = processor.transformToFragment(xml, document);
          if (fragment) {
            list[0].appendChild(fragment);
            shown = true;
          }
        } catch (e) {
          shown = false;
        }
      }
      if (!shown)
        plainList(list, xml);
      if (rating && $.fn.raty) {
        list.find(".blg-stars").each(function () {
          $(this).raty({ readOnly: true, score: parseInt($(this).attr("data-score"), 10) || 0,
            path: ratyPath, noRatedMsg: notRated, hints: ["1", "2", "3", "4", "5"] });
        });
      }
    });
  }

  function validate(values) {
    var errors = [];
    if ($.trim(values.name) === "")
      errors.push(texts.nameEmpty);
    else if (/[\u0000-\u001f\u007f]/.test(values.name))
      errors.push(texts.badName);
    if (values.email !== "" && !/^[^\s@<>"]+@[^\s@<>"]+\.[^\s@<>"]+$/.test(values.email))
      errors.push(texts.badEmail);
    if (values.website !== "" && !/^https?:\/\/[^\s"<>\\]+$/i.test(values.website))
      errors.push(texts.badUrl);
    var text = $.trim(values.text);
    if (text === "")
      errors.push(texts.textEmpty);
    else if (Array.from(text.replace(/\r\n?/g, "\n")).length > maxLength)
      errors.push(texts.tooLong);
    return errors;
  }

  // The site's messages hold "<br>" for their line breaks; everything else in them is text.
  function showErrors(form, errors) {
    var box = form.find(".blg-errors").empty();
    if (!errors.length) {
      box.attr("hidden", true);
      return;
    }
    var lines = [texts.intro].concat(errors);
    $.each(lines, function (i, line) {
      var item = $("<div></div>");
      $.each(String(line).split(/<br\s*\/?>/i), function (j, part) {
        if (j > 0)
          item.append("<br>");
        item.append(document.createTextNode(part));
      });
      box.append(item);
    });
    box.removeAttr("hidden");
  }

  // What the posting script answered, as a message of the page.
  function refusal(answer) {
    var known = { name: texts.nameEmpty, badname: texts.badName, email: texts.badEmail,
      empty: texts.textEmpty, toolong: texts.tooLong };
    if (answer && known[answer.error])
      return known[answer.error];
    return answer && answer.message ? answer.message : texts.intro;
  }

  function submit(uid, form, bar) {
    POSTCOMMENT_PREVIEW;
    var values = {
      name: $.trim(form.find("[name=name]").val() || ""),
      email: $.trim(form.find("[name=email]").val() || ""),
      website: $.trim(form.find("[name=website]").val() || ""),
      text: form.find("[name=text]").val() || ""
    };
    if (values.website !== "" && !/^[a-z][a-z0-9+.-]*:/i.test(values.website))
      values.website = "http://" + values.website;
    var errors = validate(values);
    if (ownCaptcha) {
      if (typeof window.capchk !== "function")
        errors.push(ownCaptcha.missing);
      else if (!window.capchk("blgcap_" + uid))
        errors.push(ownCaptcha.badCode);
    }
    showErrors(form, errors);
    if (errors.length)
      return;
    var fields = form.serializeArray();
    $.each(fields, function (i, f) {
      if (f.name === "website")
        f.value = values.website;
    });
    fields.push({ name: hidden.name, value: hidden.value });
    var button = form.find("button[type=submit]").prop("disabled", true);
    $.ajax({ url: postUrl + encodeURIComponent(uid), type: "POST", data: $.param(fields),
      dataType: "json" })
      .done(function (answer) {
        if (!answer || answer.ok !== true) {
          showErrors(form, [refusal(answer)]);
          return;
        }
        writeCookie({ name: values.name, email: values.email, website: values.website });
        form.find("[name=text]").val("");
        if (rating && $.fn.raty)
          form.find(".blg-rate").raty("score", 0);
        form.closest(".blg-post").attr("hidden", true);
        refresh(uid, bar, true);
      })
      .fail(function (request) {
        showErrors(form, [refusal(request.responseJSON)]);
      })
      .always(function () {
        button.prop("disabled", false);
        // A captcha answer counts once: the next comment needs a new one.
        if (window.grecaptcha && typeof window.grecaptcha.reset === "function")
          window.grecaptcha.reset();
        if (window.turnstile && typeof window.turnstile.reset === "function")
          window.turnstile.reset();
      });
  }

  function openForm(uid, zone, bar) {
    var post = zone.children(".blg-post");
    if (!post.children("form").length) {
      post.html(formMarkup(uid));
      var form = post.children("form");
      var known = readCookie();
      form.find("[name=name]").val(typeof known.name === "string" ? known.name : "");
      form.find("[name=email]").val(typeof known.email === "string" ? known.email : "");
      form.find("[name=website]").val(typeof known.website === "string" ? known.website : "");
      if (rating && $.fn.raty) {
        form.find(".blg-rate").raty({ path: ratyPath, scoreName: "rating",
          hints: ["1", "2", "3", "4", "5"] });
      }
      if (ownCaptcha && typeof window.scapchk === "function") {
        var holder = document.getElementById("blgcap_" + uid);
        if (holder)
          $(holder).replaceWith(window.scapchk("input-medium", "blgcap_" + uid, false));
      }
      form.on("submit", function (event) {
        event.preventDefault();
        submit(uid, form, bar);
      });
    }
    post.removeAttr("hidden");
    post.find("[name=name]").trigger("focus");
  }

  // Reads the comments again and shows their number; the list too when asked or already open.
  function refresh(uid, bar, open) {
    var zone = bar.next(".blg-zone");
    load(uid, function (xml) {
      var count = xml ? $(xml).find("comment").length : 0;
      bar.find(".blg-count").text(countLabel(count));
      var list = zone.children(".blg-list");
      if (open || !list.attr("hidden")) {
        showList(list, xml);
        list.removeAttr("hidden");
      }
    });
  }

  // The link icons are drawn here in the text's colour: the program's data has no icon folder
  // to copy pictures from, and a missing picture would show broken.
  var iconStart = '<svg class="blg-icon" viewBox="0 0 24 24" aria-hidden="true" fill="none" ' +
    'stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round">';
  var bubble = '<path d="M21 15a2 2 0 0 1-2 2H7l-4 4V5a2 2 0 0 1 2-2h14a2 2 0 0 1 2 2z"/>';
  var icons = {
    comments: iconStart + bubble + "</svg>",
    add: iconStart + bubble + '<path d="M12 7v6M9 10h6"/></svg>'
  };

  var styled = false;
  function addStyle() {
    if (styled)
      return;
    styled = true;
    $("<style>").text(
      ".qx-blogbar .blg-link{display:inline-flex;align-items:center;gap:.4em;" +
      "margin:0 1.5em .5em 0;cursor:pointer}" +
      ".qx-blogbar .blg-icon{width:1.5em;height:1.5em}" +
      ".blg-zone{margin:.5em 0 1em}" +
      ".blg-comment{padding:.6em 0}" +
      ".blg-caption{font-size:.9em;opacity:.8;margin-bottom:.3em}" +
      ".blg-text{white-space:pre-wrap;overflow-wrap:anywhere}" +
      ".blg-form{max-width:40em;margin:1em 0}" +
      ".blg-form .control-group{margin-bottom:.8em}" +
      ".blg-form label,.blg-form .control-label{display:block;margin-bottom:.2em}" +
      ".blg-form input[type=text],.blg-form input[type=email],.blg-form input[type=url]," +
      ".blg-form textarea{box-sizing:border-box;width:100%;max-width:100%;padding:.35em .5em}" +
      ".blg-errors{color:#b00020;margin-bottom:.8em}" +
      ".blg-required{opacity:.7;margin-left:1em}" +
      ".blg-rate img,.blg-stars img{width:16px;height:16px}"
    ).appendTo(document.head);
  }

  // Called by the page for each paragraph with comments: its uid, whether its comments are
  // closed, the bar's alignment and whether the list shows at once.
  window.getCommentLink = function (uid, closed, align, expanded) {
    var holder = document.getElementById("blg_" + uid);
    if (!holder)
      return;
    addStyle();
    var bar = $(holder).empty();
    if (align === "center" || align === "right")
      bar.css("justify-content", align === "center" ? "center" : "flex-end");
    var show = $('<a href="#" class="blg-link blg-show">' + icons.comments +
      '<span class="blg-count"></span></a>');
    show.find(".blg-count").text(countLabel(0));
    bar.append(show);
    if (closed) {
      bar.append($('<span class="blg-link blg-closed"></span>').html(texts.closed));
    } else {
      bar.append($('<a href="#" class="blg-link blg-add">' + icons.add + "<span></span></a>")
        .find("span").html(texts.post).end());
    }
    var zone = $('<div class="blg-zone"><div class="blg-post" hidden></div>' +
      '<div class="blg-list" hidden></div></div>').insertAfter(bar);
    show.on("click", function (event) {
      event.preventDefault();
      var list = zone.children(".blg-list");
      if (list.attr("hidden"))
        refresh(uid, bar, true);
      else
        list.attr("hidden", true);
    });
    bar.find(".blg-add").on("click", function (event) {
      event.preventDefault();
      openForm(uid, zone, bar);
    });
    refresh(uid, bar, expanded === true);
  };
})(jQuery);
