#pragma once

// Pieces of the checkout's browser flows (tests/support/BrowserFlow.h), put before a flow's own
// script: they fill the cart and the order form of the checkout page and step through it.

#include <QString>

namespace CheckoutScript {

using namespace Qt::StringLiterals;

// Fills the cart from the records on the checkout page: two of the first product's first
// variant, then shows the cart step again.
inline const QString kFillCart = uR"JS(
const fill = async () => {
  await page.evaluate(() => {
    const p = QXSC_DATA.SC_PRODUCTS[0];
    const sub = QXSC_DATA.SC_SUBPRODUCTS.find((s) => s[0] === p[0]);
    QXSC.cart.add(p[0], sub ? sub[2][0][0] : "", 2);
    dosc("co", "1");
  });
  await h.waitFor(".qxsc-co[data-step='1'] .qxsc-co-next");
};
const step = (n) => h.waitFor(".qxsc-co[data-step='" + n + "']");
const errors = () => page.evaluate(() => Array.from(document.querySelectorAll(".qxsc-cf-row"))
  .filter((r) => r.querySelector(".qxsc-cf-error") && r.querySelector(".qxsc-cf-error").textContent)
  .map((r) => r.getAttribute("data-field")));
// Moves on; a step that stays says why. A click that a busy page lost (its step was still being
// drawn) is made again, but only while the page still shows the step before.
const next = async (n) => {
  const shown = () => page.evaluate(() => $(".qxsc-co").attr("data-step"));
  const before = await shown();
  await page.click(".qxsc-co-next");
  try {
    for (let tries = 1; ; ++tries) {
      try {
        await page.waitForSelector(".qxsc-co[data-step='" + n + "']", { timeout: 4000 });
        break;
      } catch (e) {
        if (tries >= 5 || (await shown()) !== before)
          throw e;
        await page.click(".qxsc-co-next");
      }
    }
  } catch (e) {
    const why = await page.evaluate(() => Array.from(document.querySelectorAll("#div_co input"))
      .map((i) => i.name + "=" + i.value).join(" ") + " " +
      document.getElementById("div_co").innerText);
    throw new Error(e.message + " fields " + JSON.stringify(await errors()) + " page " + why);
  }
};
const type = async (id, text) => {
  await page.$eval("#qxsc_cf_" + id, (e) => { e.value = ""; });
  await page.type("#qxsc_cf_" + id, text);
};
const posted = [];
page.on("request", (r) => {
  if (r.url().includes("o2m.php"))
    posted.push(r.method() + " " + r.url());
});
)JS"_s;

// Fills the order form's required fields with good values.
inline const QString kFillForm = uR"JS(
const fillForm = async (email) => {
  await type("email", email);
  await type("firstname", "Ada");
  await type("lastname", "Lovelace");
  await type("address1", "1 Main Street");
  await type("city", "Springfield");
  await type("zip", "12345");
  await page.$eval("#qxsc_cf_country", (e) => {
    e.value = "US";
    e.dispatchEvent(new Event("change"));
  });
};
)JS"_s;

} // namespace CheckoutScript
