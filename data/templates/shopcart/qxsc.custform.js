// The shop's order form: the customer's fields, their checks, the billing block, the terms of
// sale and the block lists. The site build fills the settings below; every text arrives as one
// complete literal, and every text of the merchant or of the visitor reaches the page as text.

var QXSC = QXSC || {};

var QXSC_CUSTFORM = {
  CI_USE_MANDATORY_FIELD_MARKER: %CI_USE_MANDATORY_FIELD_MARKER%,
  CI_MANDATORY_FIELD_MARKER_TITLE: %CI_MANDATORY_FIELD_MARKER_TITLE%,
  CI_DATEPICKER_OK: %CI_DATEPICKER_OK%,
  CI_DATEPICKER_CANCEL: %CI_DATEPICKER_CANCEL%,
  CI_EM_BLACKLIST_ENABLED: %CI_EM_BLACKLIST_ENABLED%,
  CI_EM_BLACKLIST: %CI_EM_BLACKLIST%,
  CI_EM_BLACKLIST_ERR: %CI_EM_BLACKLIST_ERR%,
  CI_IP_BLACKLIST_ENABLED: %CI_IP_BLACKLIST_ENABLED%,
  CI_IP_BLACKLIST: %CI_IP_BLACKLIST%,
  CI_IP_BLACKLIST_ERR: %CI_IP_BLACKLIST_ERR%,
  CI_USE_COUNTRY: %CI_USE_COUNTRY%,
  CI_USE_PHONE: %CI_USE_PHONE%,
  CI_USE_EMAIL: %CI_USE_EMAIL%,
  CBI_CHECKBOX_LBL: %CBI_CHECKBOX_LBL%,
  CIF_BILLING_TITLE: %CIF_BILLING_TITLE%,
  CIF_SHIPPING_TITLE: %CIF_SHIPPING_TITLE%,
  CIF_MOREINFO_TITLE: %CIF_MOREINFO_TITLE%,
  CIF_REQUIRED_FIELD: %CIF_REQUIRED_FIELD%,
  CIF_MIN_SIZE_MSG: %CIF_MIN_SIZE_MSG%,
  CIF_MAX_SIZE_MSG: %CIF_MAX_SIZE_MSG%,
  CIF_DEFAULT_FIELD_SIZE: %CIF_DEFAULT_FIELD_SIZE%,
  CBI_FORM_USED: %CBI_FORM_USED%,
  CBI_FORM_OPENED: %CBI_FORM_OPENED%,
  CBI_ENABLE_STATE_CHANGE: %CBI_ENABLE_STATE_CHANGE%,
  CIF_SALETERMS_USED: %CIF_SALETERMS_USED%,
  CIF_SALETERMS_CHECKBOX: %CIF_SALETERMS_CHECKBOX%,
  CIF_SALETERMS_MSG: %CIF_SALETERMS_MSG%,
  CIF_CONFIRM_LBL: %CIF_CONFIRM_LBL%,
  CIF_CONFIRM_MSG: %CIF_CONFIRM_MSG%,
  CIF_DATELANG: %CIF_DATELANG%,
  RTL_LANG: %RTL_LANG%,
  CIF_SALETERMS_LBL: %CIF_SALETERMS_LBL%,
  CI_FIELDS: []
};

// A merchant's own field type is written as a bare name that no script defines. Rather than
// let that one word stop the whole checkout, each missing name is defined as its own text and
// the list is read again; such a field then shows as a plain text field.
QXSC_CUSTFORM.CI_FIELDS = (function (root) {
  function rows() {
    return [%CI_FIELDS%];
  }
  var missing = /^(?:([A-Za-z_$][\w$]*) is not defined|Can't find variable: ([A-Za-z_$][\w$]*))$/;
  for (var tries = 0; tries < 100; tries++) {
    try {
      return rows();
    } catch (error) {
      var found = error instanceof ReferenceError ? missing.exec(String(error.message)) : null;
      if (!found) {
        return [];
      }
      var name = found[1] || found[2];
      if (root[name] !== undefined) {
        return [];
      }
      root[name] = name;
    }
  }
  return [];
})(this);

QXSC.custform = (function () {
  var S = function () {
    return QXSC_CUSTFORM;
  };
  var EMAIL = /^[^\s@<>()[\]\\,;:"]+@[^\s@<>()[\]\\,;:"]+\.[^\s@<>()[\]\\,;:"]+$/;
  var URL = /^https?:\/\/[^\s<>"]+$/i;
  var KEYWORDS = ['', 'null', 'email', 'url', 'date', 'daterange'];
  // The address of the visitor as the site's own server sees it, asked once when the IP block
  // list is on; the order service checks it again.
  var visitorAddress = null;

  function setting(object, name, fallback) {
    var all = typeof window !== 'undefined' ? window[object] : undefined;
    return all && all[name] !== undefined ? all[name] : fallback;
  }

  var text = QXSC.text;

  function typeOf(value) {
    var types = {
      CIF_TYPE_LOGIN: 1, CIF_TYPE_EDIT: 2, CIF_TYPE_MEMO: 3, CIF_TYPE_LABEL: 4,
      CIF_TYPE_COMBOBOX: 5, CIF_TYPE_LISTBOX: 6, CIF_TYPE_ONOFF: 7, CIF_TYPE_RADIOBTN: 8,
      CIF_TYPE_CHECKBOX: 9, CIF_TYPE_COUNTRY: 10, CIF_TYPE_COUNTRY_STATE: 11
    };
    if (typeof value === 'number' && value >= 1 && value <= 11) {
      return value;
    }
    return types[value] || types.CIF_TYPE_EDIT;
  }

  // One row of the form as an object; null for a row that is not a list.
  function field(row) {
    if (!Array.isArray(row)) {
      return null;
    }
    var type = typeOf(row[3]);
    var size = row[9];
    var limits = typeof size === 'string' ? size.split(';') : [];
    var validator = text(row[7]);
    var regex = null;
    var prompt = '';
    var slash = validator.lastIndexOf('/');
    if (validator.charAt(0) === '/' && slash > 0) {
      try {
        regex = new RegExp(validator.substring(1, slash), validator.substring(slash + 1));
      } catch (ignored) {
        // An expression the browser cannot read checks nothing.
        regex = null;
      }
      validator = '';
    } else if (KEYWORDS.indexOf(validator) < 0) {
      // A choice the customer must make carries its prompt in the validator column.
      prompt = validator;
      validator = '';
    }
    var inline = typeof CIF_RADIOBTN_INLINE !== 'undefined' ? CIF_RADIOBTN_INLINE : -1;
    return {
      id: text(row[0]),
      label: text(row[1]),
      name: text(row[2]),
      type: type,
      standard: row[4] === true,
      required: row[5] === true,
      confirm: row[6] === true,
      validator: validator,
      regex: regex,
      prompt: prompt,
      message: text(row[8]),
      width: typeof size === 'number' ? size : parseInt(limits[0], 10) || 0,
      inline: size === inline || size === 'CIF_RADIOBTN_INLINE',
      minLength: limits.length > 1 ? parseInt(limits[1], 10) || 0 : 0,
      maxLength: limits.length > 2 ? parseInt(limits[2], 10) || 0 : 0,
      lines: limits.length > 3 ? parseInt(limits[3], 10) || 0 : 0,
      def: text(row[10]),
      hint: text(row[11]),
      hidden: row[12] === true
    };
  }

  function fields() {
    var list = [];
    var rows = S().CI_FIELDS || [];
    for (var i = 0; i < rows.length; i++) {
      var f = field(rows[i]);
      if (f) {
        list.push(f);
      }
    }
    return list;
  }

  function choices(f) {
    return f.message === '' ? [] : f.message.split('|');
  }

  function isChoice(f) {
    return f.type === 5 || f.type === 6 || f.type === 8 || f.type === 9;
  }

  function isDate(f) {
    return f.validator === 'date' || f.validator === 'daterange';
  }

  // The date picker's options of a date field: week numbers, the limits and the longest span.
  function dateOptions(f) {
    var parts = f.def.split('|');
    return {
      week: parts[0] === '1',
      min: limitDate(parts[1] || ''),
      max: limitDate(parts[2] || ''),
      span: parts.length > 3 ? parseInt(parts[3], 10) : -1
    };
  }

  // A limit relative to today arrives as the picker's own expression; it is read, never run.
  function limitDate(limit) {
    var relative = /^moment\(\)((?:\.(?:add|subtract)\(\d+,'(?:years|days)'\))*)\.format\('L'\)$/;
    var found = relative.exec(limit);
    if (!found) {
      return limit;
    }
    var date = new Date();
    var step = /\.(add|subtract)\((\d+),'(years|days)'\)/g;
    var part;
    while ((part = step.exec(found[1]))) {
      var n = parseInt(part[2], 10) * (part[1] === 'add' ? 1 : -1);
      if (part[3] === 'years') {
        date.setFullYear(date.getFullYear() + n);
      } else {
        date.setDate(date.getDate() + n);
      }
    }
    return formatDate(date);
  }

  function dateFormat() {
    if (typeof moment === 'function' && moment.localeData) {
      return null;
    }
    return text(setting('QXSC_CART', 'SC_VENDOR_DATE_FORMAT', 'mm/dd/yyyy')).toLowerCase();
  }

  function formatDate(date) {
    var format = dateFormat();
    if (format === null) {
      return moment(date).format('L');
    }
    var two = function (n) {
      return (n < 10 ? '0' : '') + n;
    };
    return format.replace('yyyy', String(date.getFullYear())).replace('mm',
        two(date.getMonth() + 1))
      .replace('dd', two(date.getDate()));
  }

  // True when the text is a whole date of the picker's format.
  function isDateText(value) {
    var format = dateFormat();
    if (format === null) {
      return moment(value, 'L', true).isValid();
    }
    var order = [];
    var quoted = format.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    var pattern = quoted.replace(/yyyy|mm|dd/g, function (token) {
      order.push(token);
      return token === 'yyyy' ? '(\\d{4})' : '(\\d{1,2})';
    });
    var found = new RegExp('^' + pattern + '$').exec(value);
    if (!found || order.length !== 3) {
      return false;
    }
    var parts = {};
    for (var i = 0; i < 3; i++) {
      parts[order[i]] = parseInt(found[i + 1], 10);
    }
    var date = new Date(parts.yyyy, parts.mm - 1, parts.dd);
    return date.getFullYear() === parts.yyyy && date.getMonth() === parts.mm - 1 &&
      date.getDate() === parts.dd;
  }

  function isDateValue(f, value) {
    if (f.validator === 'date') {
      return isDateText(value);
    }
    var range = value.split(' - ');
    return range.length === 2 && isDateText(range[0]) && isDateText(range[1]);
  }

  function withLabel(message, f, number) {
    var label = f.label.replace(/:\s*$/, '');
    return text(message).replace('{S}', label).replace('{N}',
        number === undefined ? '' : String(number));
  }

  function countryCode(values) {
    var fallback = text(setting('QXSC_CART', 'SC_SHOP_COUNTRY', '')).substring(0, 2);
    return values.country || fallback;
  }

  // The controls of one field; the values object gives what the customer typed before.
  function control(f, id, value, values) {
    var el = QXSC.el;
    var attrs = { id: 'qxsc_cf_' + id, name: id, class: 'qxsc-cf-input' };
    if (f.type === 3) {
      attrs.rows = f.lines || 4;
      attrs.value = value;
      if (f.maxLength) {
        attrs.maxlength = f.maxLength;
      }
      return el('textarea', attrs);
    }
    if (f.type === 5 || f.type === 6 || f.type === 10 || f.type === 11) {
      var options = [];
      if (f.type === 10 || f.type === 11) {
        if (f.type === 10 && !value) {
          value = countryCode(values);
        }
        var list = f.type === 10 ? (QXSC.countries ? QXSC.countries() : []) :
          ((QXSC.country && QXSC.country(countryCode(values))) || { states: [] }).states || [];
        if (f.type === 11 || !f.required) {
          options.push(el('option', { value: '' }, ''));
        }
        for (var c = 0; c < list.length; c++) {
          var item = f.type === 10 ? [list[c].name, list[c].code] : list[c];
          options.push(el('option', { value: text(item[1]), selected: text(item[1]) === value },
              text(item[0])));
        }
      } else {
        var items = choices(f);
        var picked = f.type === 6 ? value.split('|') : [value];
        if (f.type === 5) {
          options.push(el('option', { value: '' }, ''));
        }
        for (var k = 0; k < items.length; k++) {
          options.push(el('option', { value: items[k], selected: picked.indexOf(items[k]) >= 0 },
              items[k]));
        }
      }
      attrs.multiple = f.type === 6 ? 'multiple' : null;
      return el('select', attrs, options);
    }
    if (f.type === 7) {
      return el('label', { class: 'qxsc-cf-onoff' },
        el('input', { type: 'checkbox', id: attrs.id, name: id, value: '1',
            checked: value === '1' }),
        ' ', QXSC.lines(f.message));
    }
    if (f.type === 8 || f.type === 9) {
      var boxes = [];
      var chosen = value.split('|');
      var all = choices(f);
      for (var b = 0; b < all.length; b++) {
        boxes.push(el('label',
            { class: f.inline ? 'qxsc-cf-choice qxsc-cf-inline' : 'qxsc-cf-choice' },
          el('input', {
            type: f.type === 8 ? 'radio' : 'checkbox',
            name: id,
            value: all[b],
            checked: f.type === 8 ? all[b] === value : chosen.indexOf(all[b]) >= 0
          }), ' ', all[b]));
      }
      var columns = !f.inline && f.width > 1 ? { display: 'grid',
          'grid-template-columns': 'repeat(' + f.width + ', auto)' } : null;
      return el('div', { id: attrs.id, class: 'qxsc-cf-choices', style: columns }, boxes);
    }
    attrs.type = 'text';
    attrs.value = value;
    attrs.size = f.width || S().CIF_DEFAULT_FIELD_SIZE || 47;
    if (f.maxLength) {
      attrs.maxlength = f.maxLength;
    }
    if (f.type === 1) {
      attrs.autocomplete = 'email';
      attrs.inputmode = 'email';
    }
    return el('input', attrs);
  }

  function row(f, id, values, title) {
    var el = QXSC.el;
    var value = values[id] !== undefined ? text(values[id]) : (isDate(f) ? '' : f.def);
    if (f.hidden) {
      return el('input', { type: 'hidden', id: 'qxsc_cf_' + id, name: id, value: value,
          'data-field': id });
    }
    if (f.type === 4) {
      return el('div', { class: 'qxsc-cf-row qxsc-cf-label' }, QXSC.lines(f.label));
    }
    var mark = f.required && S().CI_USE_MANDATORY_FIELD_MARKER ?
      el('span', { class: 'qxsc-cf-mark', title: S().CI_MANDATORY_FIELD_MARKER_TITLE },
          ' *') : null;
    var caption = el('label', { class: 'qxsc-cf-caption', for: 'qxsc_cf_' + id },
      el('span', { class: 'qxsc-cf-text' }, f.label), mark);
    var input = control(f, id, value, values);
    var parts = [title ? el('div', { class: 'qxsc-cf-title' }, QXSC.lines(title)) : null, caption,
        input];
    if (f.hint) {
      parts.push(el('div', { class: 'qxsc-cf-hint' }, QXSC.lines(f.hint)));
    }
    if (f.confirm) {
      parts.push(el('label', { class: 'qxsc-cf-caption', for: 'qxsc_cf_' + id + '_confirm' },
          S().CIF_CONFIRM_LBL));
      parts.push(el('input', { type: 'text', id: 'qxsc_cf_' + id + '_confirm',
          name: id + '_confirm', value: value }));
    }
    parts.push(el('div', { class: 'qxsc-cf-error', role: 'alert' }));
    return el('div', { class: 'qxsc-cf-row', 'data-field': id, 'data-type': String(f.type) },
        parts);
  }

  // The address fields that the billing block repeats for a second address.
  function addressFields(list) {
    var ids = ['company', 'title', 'firstname', 'lastname', 'address1', 'address2', 'city', 'zip',
      'country', 'state', 'phone'];
    return list.filter(function (f) {
      return f.standard && ids.indexOf(f.id) >= 0;
    });
  }

  function attachPickers(container) {
    var $ = window.jQuery;
    if (!$ || !$.fn || !$.fn.daterangepicker) {
      return;
    }
    var list = fields();
    for (var i = 0; i < list.length; i++) {
      var f = list[i];
      if (!isDate(f) || f.hidden) {
        continue;
      }
      var input = container.querySelector('[name="' + cssName(f.id) + '"]');
      if (!input) {
        continue;
      }
      var o = dateOptions(f);
      var options = {
        singleDatePicker: f.validator === 'date',
        showWeekNumbers: o.week,
        autoUpdateInput: false,
        locale: { format: 'L', applyLabel: text(S().CI_DATEPICKER_OK),
            cancelLabel: text(S().CI_DATEPICKER_CANCEL) }
      };
      if (o.min) {
        options.minDate = o.min;
      }
      if (o.max) {
        options.maxDate = o.max;
      }
      if (o.span > 0) {
        options.maxSpan = { days: o.span };
      }
      try {
        $(input).daterangepicker(options);
        $(input).on('apply.daterangepicker', function (event, picker) {
          var single = picker.singleDatePicker;
          var end = single ? '' : ' - ' + picker.endDate.format('L');
          this.value = picker.startDate.format('L') + end;
        });
      } catch (ignored) {
        // Without a working picker the field stays a plain text field checked by its format.
      }
    }
  }

  function cssName(name) {
    return String(name).replace(/["\\]/g, '\\$&');
  }

  function askVisitorAddress() {
    if (!S().CI_IP_BLACKLIST_ENABLED || visitorAddress !== null || typeof fetch !== 'function') {
      return;
    }
    var url = QXSC.sameOrigin ? QXSC.sameOrigin('_iserv/common/getip.php') : null;
    if (!url) {
      return;
    }
    visitorAddress = '';
    fetch(url, { credentials: 'same-origin' }).then(function (answer) {
      return answer.ok ? answer.text() : '';
    }).then(function (address) {
      visitorAddress = String(address).trim();
    }).catch(function () {
      visitorAddress = '';
    });
  }

  // Draws the whole form into container with the values the customer gave before.
  function render(container, values) {
    var el = QXSC.el;
    values = values || {};
    var list = fields();
    var form = el('form', { class: 'qxsc-custform', dir: S().RTL_LANG ? 'rtl' : null,
        novalidate: 'novalidate' });
    form.addEventListener('submit', function (event) {
      event.preventDefault();
    });
    var main = el('div', { class: 'qxsc-cf-main' });
    if (S().CBI_FORM_USED) {
      main.appendChild(el('h3', { class: 'qxsc-cf-block' }, S().CIF_BILLING_TITLE));
    }
    for (var i = 0; i < list.length; i++) {
      var f = list[i];
      var title = f.id === 'notes' && !f.standard ? S().CIF_MOREINFO_TITLE : '';
      main.appendChild(row(f, f.id, values, title));
    }
    form.appendChild(main);
    if (S().CBI_FORM_USED) {
      var opened = values.ship_used !== undefined ? values.ship_used === '1' :
        !!S().CBI_FORM_OPENED;
      var second = el('div', { class: 'qxsc-cf-shipping',
          style: opened ? null : { display: 'none' } },
        el('h3', { class: 'qxsc-cf-block' }, S().CIF_SHIPPING_TITLE));
      var address = addressFields(list);
      for (var a = 0; a < address.length; a++) {
        second.appendChild(row(address[a], 'ship_' + address[a].id, values, ''));
      }
      form.appendChild(el('label', { class: 'qxsc-cf-billing' },
        el('input', {
          type: 'checkbox', name: 'ship_used', value: '1', checked: opened,
          on: {
            change: function () {
              second.style.display = this.checked ? '' : 'none';
            }
          }
        }), ' ', S().CBI_CHECKBOX_LBL));
      form.appendChild(second);
    }
    if (S().CIF_SALETERMS_USED) {
      var terms = el('div', { class: 'qxsc-cf-row qxsc-cf-terms', 'data-field': 'saleterms' });
      // The caption holds the links to the terms and to the privacy policy.
      var caption = QXSC.rich(text(S().CIF_SALETERMS_LBL));
      if (S().CIF_SALETERMS_CHECKBOX) {
        terms.appendChild(el('label', null,
          el('input', { type: 'checkbox', name: 'saleterms', value: '1',
              checked: values.saleterms === '1' }),
          ' ', caption));
      } else {
        terms.appendChild(el('div', null, caption));
      }
      terms.appendChild(el('div', { class: 'qxsc-cf-error', role: 'alert' }));
      form.appendChild(terms);
    }
    container.textContent = '';
    container.appendChild(form);
    // The state list follows the chosen country.
    var countries = form.querySelectorAll('.qxsc-cf-row[data-type="10"] select');
    for (var n = 0; n < countries.length; n++) {
      countries[n].addEventListener('change', stateFollows);
    }
    for (var s = 0; s < countries.length; s++) {
      stateFollows.call(countries[s]);
    }
    attachPickers(form);
    askVisitorAddress();
    return form;
  }

  function stateFollows() {
    var form = this.form;
    var prefix = this.name.indexOf('ship_') === 0 ? 'ship_' : '';
    var stateRow = form && form.querySelector('.qxsc-cf-row[data-field="' + prefix + 'state"]');
    if (!stateRow) {
      return;
    }
    var select = stateRow.querySelector('select');
    var country = QXSC.country ? QXSC.country(this.value) : null;
    var states = country && country.states ? country.states : [];
    var kept = select.value;
    select.textContent = '';
    select.appendChild(QXSC.el('option', { value: '' }, ''));
    for (var i = 0; i < states.length; i++) {
      select.appendChild(QXSC.el('option', { value: text(states[i][1]),
          selected: text(states[i][1]) === kept }, text(states[i][0])));
    }
    var caption = stateRow.querySelector('.qxsc-cf-text');
    if (caption && country && country.stateLabel) {
      caption.textContent = country.stateLabel;
    }
    stateRow.style.display = states.length ? '' : 'none';
  }

  function valueOf(form, id) {
    var found = form.querySelectorAll('[name="' + cssName(id) + '"]');
    if (!found.length) {
      return undefined;
    }
    var first = found[0];
    if (first.type === 'radio' || first.type === 'checkbox') {
      var on = [];
      for (var i = 0; i < found.length; i++) {
        if (found[i].checked) {
          on.push(found[i].value);
        }
      }
      return on.join('|');
    }
    if (first.tagName === 'SELECT' && first.multiple) {
      var picked = [];
      for (var k = 0; k < first.options.length; k++) {
        if (first.options[k].selected) {
          picked.push(first.options[k].value);
        }
      }
      return picked.join('|');
    }
    return String(first.value).trim();
  }

  function shippingOpen(form) {
    var box = form.querySelector('input[name="ship_used"]');
    return !!(box && box.checked);
  }

  // The values of the form as {fieldId: text}.
  function read(container) {
    var form = container.querySelector('form.qxsc-custform') || container;
    var values = {};
    var list = fields();
    for (var i = 0; i < list.length; i++) {
      if (list[i].type === 4) {
        continue;
      }
      var value = valueOf(form, list[i].id);
      if (value !== undefined) {
        values[list[i].id] = value;
      }
    }
    if (S().CBI_FORM_USED) {
      values.ship_used = shippingOpen(form) ? '1' : '0';
      if (values.ship_used === '1') {
        var address = addressFields(list);
        for (var a = 0; a < address.length; a++) {
          var shipped = valueOf(form, 'ship_' + address[a].id);
          if (shipped !== undefined) {
            values['ship_' + address[a].id] = shipped;
          }
        }
      }
    }
    if (S().CIF_SALETERMS_USED && S().CIF_SALETERMS_CHECKBOX) {
      values.saleterms = valueOf(form, 'saleterms') === '1' ? '1' : '0';
    }
    return values;
  }

  // The message of the first check that the value fails, or ''.
  function problem(f, value, form, id) {
    if (value === '') {
      if (!f.required) {
        return '';
      }
      // A choice carries its own prompt; its message column holds the choices themselves.
      return f.prompt || withLabel(S().CIF_REQUIRED_FIELD, f);
    }
    if (f.type === 1 || f.validator === 'email') {
      if (!EMAIL.test(value)) {
        return f.message || withLabel(S().CIF_REQUIRED_FIELD, f);
      }
      var blocked = text(S().CI_EM_BLACKLIST).toLowerCase();
      if (S().CI_EM_BLACKLIST_ENABLED && blocked.indexOf('|' + value.toLowerCase() + '|') >= 0) {
        return text(S().CI_EM_BLACKLIST_ERR);
      }
    }
    var refused = f.message || withLabel(S().CIF_REQUIRED_FIELD, f);
    if (f.validator === 'url' && !URL.test(value)) {
      return refused;
    }
    if (isDate(f) && !isDateValue(f, value)) {
      return refused;
    }
    if (f.regex && !f.regex.test(value)) {
      return refused;
    }
    if (f.minLength && value.length < f.minLength) {
      return withLabel(S().CIF_MIN_SIZE_MSG, f, f.minLength);
    }
    if (f.maxLength && value.length > f.maxLength) {
      return withLabel(S().CIF_MAX_SIZE_MSG, f, f.maxLength);
    }
    if (f.confirm && form && valueOf(form, id + '_confirm') !== value) {
      return text(S().CIF_CONFIRM_MSG);
    }
    return '';
  }

  function showProblem(form, id, message, shown) {
    var holder = form.querySelector('.qxsc-cf-row[data-field="' + cssName(id) + '"]');
    if (!holder) {
      return;
    }
    holder.classList.toggle('qxsc-cf-invalid', message !== '');
    var box = holder.querySelector('.qxsc-cf-error');
    if (box) {
      box.textContent = '';
      if (message !== '' && shown) {
        box.appendChild(QXSC.lines(message));
      }
    }
  }

  // Checks every field; shows each problem beside its field (or in one notice when the shop
  // shows no errors by the fields). True when the form may be sent.
  function check(container) {
    var form = container.querySelector('form.qxsc-custform') || container;
    var shown = setting('QXSC_VALIDATE', 'VO_SHOW_ERRORS', true) !== false;
    var messages = [];
    var list = fields();
    var checks = [];
    for (var i = 0; i < list.length; i++) {
      checks.push([list[i], list[i].id]);
    }
    if (S().CBI_FORM_USED && shippingOpen(form)) {
      var address = addressFields(list);
      for (var a = 0; a < address.length; a++) {
        checks.push([address[a], 'ship_' + address[a].id]);
      }
    }
    for (var c = 0; c < checks.length; c++) {
      var f = checks[c][0];
      var id = checks[c][1];
      if (f.type === 4 || f.hidden) {
        continue;
      }
      var holder = form.querySelector('.qxsc-cf-row[data-field="' + cssName(id) + '"]');
      // A state list without states for the chosen country asks nothing.
      if (f.type === 11 && holder && holder.style.display === 'none') {
        showProblem(form, id, '', shown);
        continue;
      }
      var value = valueOf(form, id);
      var message = problem(f, value === undefined ? '' : value, form, id);
      showProblem(form, id, message, shown);
      if (message !== '') {
        messages.push(message);
      }
    }
    if (S().CI_IP_BLACKLIST_ENABLED && visitorAddress &&
        text(S().CI_IP_BLACKLIST).indexOf('|' + visitorAddress + '|') >= 0) {
      messages.push(text(S().CI_IP_BLACKLIST_ERR));
    }
    if (S().CIF_SALETERMS_USED && S().CIF_SALETERMS_CHECKBOX) {
      var accepted = valueOf(form, 'saleterms') === '1';
      var refusal = accepted ? '' : text(S().CIF_SALETERMS_MSG);
      showProblem(form, 'saleterms', refusal, shown);
      if (refusal) {
        messages.push(refusal);
      }
    }
    if (messages.length && !shown && QXSC.message) {
      QXSC.message(messages.join('<br>'), 'error');
    }
    var wrong = form.querySelector(
      '.qxsc-cf-invalid input, .qxsc-cf-invalid select, .qxsc-cf-invalid textarea');
    if (wrong && wrong.focus) {
      wrong.focus();
    }
    return messages.length === 0;
  }

  // The message that a value of the field named id would show, or '' when it passes.
  function problemOf(id, value) {
    var list = fields();
    for (var i = 0; i < list.length; i++) {
      if (list[i].id === id) {
        return problem(list[i], text(value), null, id);
      }
    }
    return '';
  }

  // The delivery address's country and state: the second address when the customer gave one.
  function destination(values) {
    values = values || {};
    var shipped = values.ship_used === '1' && values.ship_country;
    return {
      country: shipped ? values.ship_country : countryCode(values),
      state: shipped ? text(values.ship_state) : text(values.state)
    };
  }

  return {
    fields: fields,
    render: render,
    read: read,
    check: check,
    problemOf: problemOf,
    destination: destination,
    isDateText: isDateText,
    limitDate: limitDate
  };
})();
